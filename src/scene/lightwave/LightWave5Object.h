#pragma once
// The contents of a LightWave 5 object file (LWOB) as read: points, polygons
// with their 1-based surface numbers, and surfaces with the textures drawing
// uses. Every point index held here has been checked.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/RefObject.h"
#include "scene/lightwave/LightWave6Object.h"

namespace kelmar {

// TFLG bits: the projection axis of a texture.
enum LightWave5TextureFlags : std::uint16_t {
    TEXTURE_AXIS_X = 1,
    TEXTURE_AXIS_Y = 2,
    TEXTURE_AXIS_Z = 4,
};

struct LightWave5Texture {
    std::string textureType;  // the xTEX name, e.g. "Planar Image Map"
    std::uint16_t flags = 0;
    Float3 size{1.0f, 1.0f, 1.0f};
    Float3 centre{};
    std::string imageName;
    std::uint16_t wrapWidth = 1;
    std::uint16_t wrapHeight = 1;
};

// FLAG bits that drawing reads.
enum LightWave5SurfaceFlags : std::uint16_t {
    SURFACE_COLOUR_HIGHLIGHTS = 0x008,  // drawing turns specular highlights on with it
    SURFACE_SHARP_TERMINATOR = 0x080,  // with additive: the second blend mode
    SURFACE_DOUBLE_SIDED = 0x100,
    SURFACE_ADDITIVE = 0x200,
};

struct LightWave5Surface {
    std::string name;
    Float3 colour{1.0f, 1.0f, 1.0f};  // red, green, blue on a 0..255 scale
    std::uint16_t flags = 0;
    float luminosity = 0.0f;
    float diffuse = 1.0f;
    float specular = 1.0f;
    float reflection = 0.0f;
    float transparency = 0.0f;
    float glossiness = 0.0f;
    float smoothingAngle = -1.0f;
    // Every xTEX sub-chunk makes a texture; the slots name the ones drawing
    // uses (-1: none).
    std::vector<LightWave5Texture> textures;
    int colourTexture = -1;
    int reflectionTexture = -1;
    int transparencyTexture = -1;

    const LightWave5Texture* texture(int slot) const {
        return slot < 0 ? nullptr : &textures[static_cast<std::size_t>(slot)];
    }
};

class LightWave5Object : public RefObject {
public:
    std::vector<Float3> points;
    // Polygon p uses points corners[firstCorner[p] .. firstCorner[p + 1]) and
    // surface surfaces[p] (1-based, counting SURF chunks).
    std::vector<std::uint32_t> firstCorner{0};
    std::vector<std::uint16_t> corners;
    std::vector<std::uint16_t> polygonSurfaces;
    std::vector<std::string> surfaceNames;  // SRFS
    std::vector<LightWave5Surface> surfaces;

    std::size_t polygonCount() const { return polygonSurfaces.size(); }
    std::span<const std::uint16_t> polygon(std::size_t p) const {
        return {corners.data() + firstCorner[p], firstCorner[p + 1] - firstCorner[p]};
    }
};

// Reads an LWOB file held in memory; as readLightWave6Object for damage and
// messages. Detail polygons (announced by a negative surface number) are read
// as polygons of their own.
Ref<LightWave5Object> readLightWave5Object(const std::uint8_t* data, std::size_t size, std::string_view fileName);

}  // namespace kelmar
