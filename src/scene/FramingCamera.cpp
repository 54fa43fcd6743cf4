/*
 * sceneBounds walks the vertex buffer of each visible mesh, transforms each position by the mesh's
 * world matrix and grows a box around the results. makeFramingCamera then puts a 60 degree camera
 * on a line through the box centre, pitched down, at the distance where the box's bounding sphere
 * fits.
 */
#include "scene/FramingCamera.h"

#include <algorithm>
#include <cmath>

#include "scene/MeshVertex.h"
#include "scene/Scene.h"

namespace kelmar {

namespace {

bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void include(SceneBounds& b, const Vec3& p) {
    if (b.empty) {
        b.min = b.max = p;
        b.empty = false;
        return;
    }
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
}

// An object counts as hidden when it or any ancestor is hidden.
bool hiddenOnTheWay(const SceneObject* object) {
    for (; object; object = object->parent())
        if (object->hidden()) return true;
    return false;
}

}  // namespace

SceneBounds sceneBounds(const Scene& scene) {
    SceneBounds bounds;
    for (const Ref<SceneMesh>& mesh : scene.meshes()) {
        VertexBuffer* buffer = mesh->vertexBuffer();
        if (!buffer || hiddenOnTheWay(mesh.get())) continue;
        // Counted by size, so a buffer of another format is never read past its end.
        const std::uint32_t bytes = buffer->desc().size;
        // Trailing bytes too few for a whole vertex are ignored.
        const std::uint32_t count = bytes / sizeof(MeshVertex);
        void* data = nullptr;
        if (count == 0 || !buffer->lock(0, bytes, &data, gpu::lock::ReadOnly) || !data) continue;
        const auto* vertices = static_cast<const MeshVertex*>(data);
        for (std::uint32_t i = 0; i < count; ++i)
            include(bounds, vec3TransformCoord({vertices[i].x, vertices[i].y, vertices[i].z}, mesh->world()));
        buffer->unlock();
    }
    // One NaN or infinite vertex would spoil the box, so the whole result falls back to empty.
    if (!bounds.empty && !(finite(bounds.min) && finite(bounds.max))) bounds = SceneBounds{};
    return bounds;
}

Ref<SceneCamera> makeFramingCamera(const SceneBounds& bounds) {
    auto camera = makeRef<SceneCamera>();
    camera->setFov(1.0471976f);  // 60 degrees
    camera->setRotation({kFramingCameraPitch, 0.0f, 0.0f, 0.0f});
    Vec3 centre{};
    float radius = 1.0f;
    if (!bounds.empty) {
        centre = (bounds.min + bounds.max) * 0.5f;
        // Half the box diagonal is the sphere radius. The floor keeps a single-point box from
        // giving a zero distance and near plane.
        radius = std::max(vec3Length(bounds.max - bounds.min) * 0.5f, 1e-3f);
    }
    // The box's enclosing sphere fits in the narrower (vertical) field of
    // view at this distance.
    const float halfFov = camera->fov() * 0.5f;
    // With a 60 degree fov, halfFov is 30 degrees and its sine is 0.5. A radius of 10 puts the
    // camera 20 away, with near plane 5 and far plane 60.
    const float distance = radius / std::sin(halfFov);
    const Vec3 viewing{0.0f, -std::sin(kFramingCameraPitch), std::cos(kFramingCameraPitch)};
    camera->setPosition(centre - viewing * distance);
    camera->setNearPlane((distance - radius) * 0.5f);
    camera->setFarPlane((distance + radius) * 2.0f);
    camera->computeWorld(matrixIdentity());
    return camera;
}

}  // namespace kelmar
