#pragma once
// Writes LightWave 6 objects (LWO2): layers of points and triangles, surfaces
// with their shading values and a colour image map, the images as still
// clips, and a TXUV map where a surface's image is placed by UV.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Mesh.h"

namespace kelmar::media {

enum class LightWaveProjection : std::uint16_t {
    planar = 0,
    cylindrical = 1,
    spherical = 2,
    cubic = 3,
    front = 4,
    uv = 5,
};

struct LightWaveImageMap {
    std::string image{};  // the picture's path as scenes name media, e.g. "media/rock.tga"
    LightWaveProjection projection = LightWaveProjection::uv;
    int axis = 1;  // planar, cylindrical, spherical: 0 x, 1 y, 2 z
    Vec3 centre{};
    Vec3 size{1.0f, 1.0f, 1.0f};
    Vec3 rotation{};  // heading, pitch, bank in radians
    float wrapWidth = 1.0f;   // repetitions around (cylindrical, spherical)
    float wrapHeight = 1.0f;  // repetitions up (spherical)
};

struct LightWaveSurface {
    std::string name{};
    Vec3 colour{0.8f, 0.8f, 0.8f};  // red, green, blue 0..1
    float diffuse = 1.0f;
    float luminosity = 0.0f;
    float specular = 0.0f;
    float glossiness = 0.4f;
    float transparency = 0.0f;
    bool doubleSided = false;
    float smoothingDegrees = 89.5f;  // negative: faceted
    float additiveTransparency = 0.0f;  // 0.1 and above: drawn added to what is behind
    std::optional<LightWaveImageMap> colourMap{};
};

struct LightWaveLayer {
    std::string name{};
    Vec3 pivot{};
    int parent = -1;  // the number (index) of the parent layer, -1 none
    Mesh mesh{};        // triangleGroups index the object's surfaces
};

struct LightWaveObject {
    std::vector<LightWaveLayer> layers{};
    std::vector<LightWaveSurface> surfaces{};
};

// The name of the TXUV map UV-placed images use.
inline constexpr const char* kLightWaveUvMap = "UV";

// The file's bytes. Points at the same place are shared by their polygons
// (so smoothing runs across them) unless their texture coordinates differ
// on a layer that has a UV-placed image: seams keep their own points there.
std::vector<std::uint8_t> writeLightWaveObject(const LightWaveObject& object);

// One layer holding `mesh`, its triangle groups naming `surfaces`.
LightWaveObject lightWaveObject(const Mesh& mesh, std::vector<LightWaveSurface> surfaces);

}  // namespace kelmar::media
