/*
 * Owns a mesh's one vertex buffer and its drawable parts. Loaders create or hand in the buffer,
 * add parts and named materials, then call computeRadius to read the vertices back. boundingRadius
 * scales that result. In each pass drawOwn sets the world transform and draws either the opaque or
 * the blended parts, unless a render callback takes over.
 */
#include "scene/SceneMesh.h"

#include <cfloat>
#include <cmath>
#include <utility>

#include "base/Text.h"
#include "gfx/Graphics.h"
#include "platform/gpu/Device.h"
#include "scene/MeshVertex.h"
#include "scene/NoFogScope.h"

namespace kelmar {

// Scale by 0.5 then shift by 0.5: a normal component of -1 maps to 0, 0 to 0.5 and 1 to 1.
SceneMesh::SceneMesh()
    : envMatrix_(matrixScaling(0.5f, 0.5f, 0.5f) * matrixTranslation(0.5f, 0.5f, 0.5f)) {}

bool SceneMesh::createVertexBuffer(gpu::Device& device, int count) {
    if (count <= 0) return false;
    // The old buffer is released first, so a failed create leaves the mesh with no buffer at all.
    vertexBuffer_ = nullptr;
    Ref<VertexBuffer> buffer = makeRef<VertexBuffer>(device);
    if (!buffer->create(static_cast<std::uint32_t>(count), kMeshVertexFormat, 0))
        return false;
    vertexBuffer_ = std::move(buffer);
    return true;
}

bool SceneMesh::setVertexBuffer(Ref<VertexBuffer> buffer) {
    if (!buffer) return false;
    vertexBuffer_ = std::move(buffer);
    return true;
}

Material* SceneMesh::findMeshMaterial(std::string_view name) const {
    // Matched ignoring letter case; of two materials with one name the first added wins.
    for (const Ref<Material>& m : meshMaterials_)
        if (equalsIgnoreCase(m->name(), name)) return m.get();
    return nullptr;
}

void SceneMesh::computeRadius() {
    // Starting from the smallest normal float keeps the radius positive.
    float largestSq = FLT_MIN;
    void* data = nullptr;
    // Counted by size, so a buffer of another format is never read past its end.
    std::uint32_t bytes = vertexBuffer_ ? vertexBuffer_->desc().size : 0;
    // Integer division drops a trailing partial vertex.
    std::uint32_t count = bytes / sizeof(MeshVertex);
    // An empty buffer or a failed lock leaves the radius at sqrt(FLT_MIN), tiny but positive.
    if (count > 0 && vertexBuffer_->lock(0, bytes, &data, gpu::lock::ReadOnly)) {
        const auto* vertices = static_cast<const MeshVertex*>(data);
        for (std::uint32_t i = 0; i < count; ++i) {
            const MeshVertex& v = vertices[i];
            float sq = v.x * v.x + v.y * v.y + v.z * v.z;
            if (sq > largestSq) largestSq = sq;
        }
        vertexBuffer_->unlock();
    }
    radius_ = std::sqrt(largestSq);
}

float SceneMesh::boundingRadius() const {
    const Vec3& s = scale();
    // The largest scale component: (2, 3, 1) gives 3, so the sphere still covers the stretched
    // axis.
    float largest = (s.x >= s.y && s.x >= s.z) ? s.x : (s.y >= s.z ? s.y : s.z);
    return radius_ * largest;
}

Ref<SceneMesh> SceneMesh::clone() const {
    Ref<SceneMesh> copy = makeRef<SceneMesh>();
    // Buffer and parts are shared references, not copies; mesh materials and all base-class state
    // (transform, channels, parent, switches) start fresh.
    copy->vertexBuffer_ = vertexBuffer_;
    copy->parts_ = parts_;
    copy->envMatrix_ = envMatrix_;
    copy->radius_ = radius_;
    copy->sourceName_ = sourceName_;
    return copy;
}

void SceneMesh::drawParts(gpu::Device& device, bool blended) const {
    for (const Ref<MeshPart>& part : parts_) {
        if (!part->drawable()) continue;
        // A part draws in the blended pass exactly when its material's blend mode is not opaque,
        // so each drawable part draws in one of the two passes.
        if ((part->material()->blendMode() != BLEND_OPAQUE) == blended) part->draw(device, envMatrix_);
    }
}

bool SceneMesh::drawOwn(const DrawContext& draw, FrameContext& ctx) {
    // Returning false stops render from walking this mesh's children.
    if (hidden() || !visible()) return false;
    // The callback runs in every pass, not only 0 and 1.
    if (renderCallback()) {
        renderCallback()(*this, draw, ctx);
    } else if (ctx.pass == 0 || ctx.pass == 1) {
        draw.graphics.setWorldTransform(world());
        const NoFogScope noFogScope(draw.device, noFog());
        // Depth writes are switched off for the blended pass and not switched back on here.
        if (ctx.pass == 1) draw.device.setRenderState(gpu::RenderState::ZWriteEnable, 0);
        drawParts(draw.device, ctx.pass == 1);
    }
    // True in any other pass as well, so children are still visited.
    return true;
}

}  // namespace kelmar
