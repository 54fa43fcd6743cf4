#pragma once
// Meshes that wobble like jelly: every frame each vertex is stretched along
// each axis by a sine of time and of its direction from the mesh's origin,
// always starting from the shape the mesh had at load, so the movement never
// drifts however long it runs.

#include <optional>
#include <vector>

#include "platform/math/Vector.h"
#include "scene/MeshVertex.h"
#include "scene/SceneMesh.h"

namespace kelmar {

// How far a point p is pushed along each axis, as a fraction of p:
// amplitude |p| (sin(phase + mul x direction) + 1), each axis driven by the
// direction along the next one (x by z, y by x, z by y). None for a point at
// the origin, which has no direction, or one that is not finite.
std::optional<Vec3> wobbleStretch(const Vec3& p, float amplitude, const Vec3& phase, const Vec3& mul);

struct WobbleShape {
    float amplitude;   // stretch per unit of distance from the origin
    float wave;        // how fast the stretch changes across the mesh
    bool turnNormals;  // normals follow the stretch; otherwise they stay as loaded
};

// The vertex as loaded, wobbled at time t (seconds): stretched by
// wobbleStretch with phases 2t x (1.9, 1.8, 1.7). Colour and texture
// coordinates are kept.
MeshVertex wobbleVertex(const MeshVertex& rest, float t, const WobbleShape& shape);

// One mesh of a scene and a copy of its vertices as loaded.
class MeshWobble {
public:
    explicit MeshWobble(const WobbleShape& shape) : shape_(shape) {}

    // Takes `mesh` as the one to wobble and copies its vertices; false (and
    // nothing kept) when it has no vertex buffer that can be read.
    bool capture(SceneMesh& mesh);
    // Rewrites the mesh's vertices from the copy at time t, in place.
    void apply(float t) const;

    SceneMesh* mesh() const { return mesh_.get(); }
    const std::vector<MeshVertex>& restVertices() const { return rest_; }

private:
    WobbleShape shape_;
    Ref<SceneMesh> mesh_;
    std::vector<MeshVertex> rest_;
};

}  // namespace kelmar
