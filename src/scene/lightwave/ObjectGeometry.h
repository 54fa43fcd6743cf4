#pragma once
// The triangles of a LightWave object layer as mesh vertices, before any
// device buffer exists: polygons split into triangles (PolygonTriangles.h),
// normals smoothed by angle, vertex colours, projected or mapped texture
// coordinates. Parts keep their vertices together (three per triangle), so a
// part is one range.

#include <cstdint>
#include <optional>
#include <vector>

#include "scene/MeshVertex.h"
#include "scene/lightwave/ImageProjection.h"
#include "scene/lightwave/LightWave5Object.h"
#include "scene/lightwave/LightWave6Object.h"

namespace kelmar {

struct ObjectGeometry {
    struct Part {
        std::size_t surface;  // index into the object's surfaces
        std::uint32_t firstVertex;
        std::uint32_t vertexCount;
    };
    std::vector<MeshVertex> vertices;
    std::vector<Part> parts;
};

// What the builder decided for one surface of an LWO2 object.
struct Lwo2SurfacePlan {
    bool drawn = false;          // false: the surface gets no part
    float smoothingDegrees = 0;  // corners within this angle share a normal
};

// A drawn surface smoothed as its material says: within the surface's angle
// when smooth, else within 20 degrees (380 has the cosine of 20).
Lwo2SurfacePlan lightWave6SurfacePlan(const ObjectSurface& surface, bool smooth);

// The FACE polygons of `layer` that SURF tags give to the planned surfaces,
// in surface order and, within a surface, tag order. Texture coordinates come
// from the surface's first colour image block; v is flipped to run down.
ObjectGeometry lightWave6Geometry(const LightWave6Object& object, const ObjectLayer& layer,
                                  const std::vector<Lwo2SurfacePlan>& plan);

struct LwobSurfacePlan {
    bool drawn = false;
    std::uint32_t colour = 0xFFFFFFFF;       // every vertex of the part
    std::optional<ImageProjection> texture;  // none: coordinates stay 0
};

// The polygons of an LWOB object by surface number (1-based, counting SURF
// chunks), with normals averaged over all polygons at each point.
ObjectGeometry lightWave5Geometry(const LightWave5Object& object, const std::vector<LwobSurfacePlan>& plan);

// Packs a colour of 0..1 components as alpha << 24 | red << 16 | green << 8 |
// blue; components outside 0..1 are clamped first.
std::uint32_t packColour(float red, float green, float blue, float alpha);

}  // namespace kelmar
