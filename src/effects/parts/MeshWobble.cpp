/*
 * Wobbles mesh vertices like jelly. wobbleStretch computes per-axis stretch fractions from a
 * point's distance and direction, and wobbleVertex applies them, and optionally the normal change,
 * to a loaded vertex. MeshWobble copies a mesh's vertices once in capture. Each apply then
 * rewrites them from that copy, so capture must succeed before apply does anything.
 */
#include "effects/parts/MeshWobble.h"

#include <cmath>
#include <cstring>

namespace kelmar {

std::optional<Vec3> wobbleStretch(const Vec3& p, float amplitude, const Vec3& phase, const Vec3& mul) {
    const float length = vec3Length(p);
    // A point at the origin has no direction to divide by, and a non-finite length would spread
    // NaN, so neither is stretched.
    if (length == 0.0f || !std::isfinite(length)) return std::nullopt;
    // Each stretch is (sin + 1) x r, so it lies in [0, 2r]. For |p| = 2 and amplitude 0.1, r = 0.2
    // and each axis grows by 0 to 40 percent.
    const float r = length * amplitude;
    return Vec3{(std::sin(phase.x + mul.x * p.z / length) + 1.0f) * r,
                (std::sin(phase.y + mul.y * p.x / length) + 1.0f) * r,
                (std::sin(phase.z + mul.z * p.y / length) + 1.0f) * r};
}

MeshVertex wobbleVertex(const MeshVertex& rest, float t, const WobbleShape& shape) {
    // The three axes run at 1.9, 1.8 and 1.7 times 2t, so their cycles drift apart.
    const float f = 2.0f * t;
    const std::optional<Vec3> s = wobbleStretch(Vec3{rest.x, rest.y, rest.z}, shape.amplitude,
                                                Vec3{1.9f * f, 1.8f * f, 1.7f * f},
                                                Vec3{shape.wave, shape.wave, shape.wave});
    // Vertices with no stretch are returned unchanged.
    if (!s) return rest;
    MeshVertex out = rest;
    out.x = rest.x * (1.0f + s->x);
    out.y = rest.y * (1.0f + s->y);
    out.z = rest.z * (1.0f + s->z);
    // The normal is scaled by the same per-axis factors and renormalised, because the scaling
    // changes its length.
    if (shape.turnNormals) {
        // The normal through the same stretch, added to itself.
        const Vec3 n = vec3Normalize(
            Vec3{rest.nx * (1.0f + s->x), rest.ny * (1.0f + s->y), rest.nz * (1.0f + s->z)});
        out.nx = n.x;
        out.ny = n.y;
        out.nz = n.z;
    }
    return out;
}

bool MeshWobble::capture(SceneMesh& mesh) {
    // Cleared first, so a failed capture leaves neither a mesh nor a copy.
    mesh_ = nullptr;
    rest_.clear();
    VertexBuffer* buffer = mesh.vertexBuffer();
    const std::uint32_t count = buffer ? buffer->vertexCount() : 0;
    void* data = nullptr;
    // A zero count fails here before the lock, so an empty or missing buffer is rejected.
    if (count == 0 || !buffer->lock(0, count * sizeof(MeshVertex), &data, gpu::lock::ReadOnly)) return false;
    rest_.resize(count);
    std::memcpy(rest_.data(), data, count * sizeof(MeshVertex));
    buffer->unlock();
    // The mesh is recorded only after its vertices are copied.
    mesh_ = &mesh;
    return true;
}

void MeshWobble::apply(float t) const {
    if (!mesh_ || rest_.empty()) return;
    VertexBuffer& buffer = *mesh_->vertexBuffer();
    void* data = nullptr;
    // Flags 0 give a writable lock over exactly the copied count; if the lock fails, this frame is
    // left as it was.
    if (!buffer.lock(0, static_cast<std::uint32_t>(rest_.size() * sizeof(MeshVertex)), &data, 0)) return;
    auto* vertices = static_cast<MeshVertex*>(data);
    for (std::size_t i = 0; i < rest_.size(); ++i) vertices[i] = wobbleVertex(rest_[i], t, shape_);
    buffer.unlock();
}

}  // namespace kelmar
