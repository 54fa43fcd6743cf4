/*
 * Deforms the first mesh of a loaded scene every frame from a copy of its vertices taken at load,
 * then spins it. load fills scene_, mesh_, rest_ and turned_ in that order. frameUpdate rewrites
 * the vertex buffer from rest_ through deform and then calls settle, which turns the mesh by the
 * spin speeds times the frame's delta. render draws the whole scene, wobbling or not.
 */
#include "effects/production/wobbler/Wobbler.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "effects/parts/MeshWobble.h"

namespace kelmar {

MeshVertex Wobbler::deform(const MeshVertex& rest, float waveTime, const Wave& wave) {
    const Vec3 p{rest.x, rest.y, rest.z};
    // The stretch is worked out from the rest position, the strength and a per-axis phase of
    // waveTime times damp; when wobbleStretch gives no value, the vertex is returned untouched.
    const std::optional<Vec3> stretch = wobbleStretch(p, wave.radius, waveTime * wave.damp, wave.mul);
    if (!stretch) return rest;
    const auto [sx, sy, sz] = *stretch;
    Matrix m;
    // Methods 0 and 1 both scale, and any value outside 0..3 returns the rest vertex.
    switch (wave.method) {
        case 0:
        case 1: m = matrixScaling(sx, sy, sz); break;
        case 2: m = matrixTranslation(sx, sy, sz); break;
        case 3: m = matrixRotationEuler(sx, sy, sz); break;
        default: return rest;
    }
    MeshVertex out = rest;
    const Vec3 moved = vec3TransformCoord(p, m);
    // The new position is the rest position plus its transform by m: with a scale of (0.1, 0, 0),
    // a vertex at x 2 ends at x 2.2.
    out.x = moved.x + p.x;
    out.y = moved.y + p.y;
    out.z = moved.z + p.z;
    const Vec3 normal = vec3Normalize(vec3TransformNormal(Vec3{rest.nx, rest.ny, rest.nz}, m));
    out.nx = normal.x;
    out.ny = normal.y;
    out.nz = normal.z;
    return out;
}

bool Wobbler::load() {
    // Everything is reset first, so a failed reload holds no pointers into the old scene.
    scene_ = nullptr;
    mesh_ = nullptr;
    rest_.clear();
    turned_ = {};
    if (file_.text().empty()) {
        std::fputs("wobbler: no \"file\" given, nothing to draw\n", stderr);
        return false;
    }
    scene_ = assets().scene(file_.text(), TextureLoadParams::mipmapped(7));
    if (!scene_) return false;
    scene_->setUseLighting(true);
    scene_->setUseFrustum(false);
    scene_->setUseZBuffer(true);
    if (scene_->meshes().empty() || !scene_->meshes().front()->vertexBuffer()) {
        std::fprintf(stderr, "%.*s: the scene has no mesh to wobble; it is drawn as it is\n",
                     static_cast<int>(file_.text().size()), file_.text().data());
        // Loading still succeeds; with mesh_ null, frameUpdate and settle do nothing and the scene
        // is drawn unchanged.
        return true;
    }
    mesh_ = scene_->meshes().front();
    VertexBuffer& buffer = *mesh_->vertexBuffer();
    const std::uint32_t count = buffer.vertexCount();
    void* data = nullptr;
    // If the buffer is empty or cannot be locked, rest_ stays empty and the mesh is never deformed
    // or spun.
    if (count > 0 && buffer.lock(0, count * sizeof(MeshVertex), &data, 0)) {
        rest_.resize(count);
        std::memcpy(rest_.data(), data, count * sizeof(MeshVertex));
        buffer.unlock();
    }
    // It turns only as the effect spins it; its scale keeps its keys.
    mesh_->setRotationChannel(nullptr);
    mesh_->setPositionChannel(nullptr);
    turned_ = TurnedMesh(mesh_.get());
    return true;
}

void Wobbler::frameUpdate(const FrameContext& context) {
    if (!mesh_ || rest_.empty()) return;
    const Wave wave{radius_.f(), Vec3{xmul_.f(), ymul_.f(), zmul_.f()}, Vec3{xdamp_.f(), ydamp_.f(), zdamp_.f()},
                    method_.i()};
    const float waveTime = speed_.f() * context.time;
    void* data = nullptr;
    // A method outside 0..3 leaves the buffer as it was last written, but the spin still advances
    // through settle.
    if (wave.method >= 0 && wave.method <= 3 &&
        mesh_->vertexBuffer()->lock(0, static_cast<std::uint32_t>(rest_.size() * sizeof(MeshVertex)), &data, 0)) {
        auto* vertices = static_cast<MeshVertex*>(data);
        // Each frame starts from rest_ and never from the buffer's current contents, so the
        // deformation does not build up.
        for (std::size_t i = 0; i < rest_.size(); ++i) vertices[i] = deform(rest_[i], waveTime, wave);
        mesh_->vertexBuffer()->unlock();
    }
    settle(context);
}

void Wobbler::settle(const FrameContext& context) {
    if (!mesh_ || rest_.empty()) return;
    turned_.turn(Vec3{xspin_.f(), yspin_.f(), zspin_.f()} * context.delta);
}

void Wobbler::render(const FrameContext& context) {
    FrameContext sceneContext = context;
    scene_->render(sceneContext);
}

}  // namespace kelmar
