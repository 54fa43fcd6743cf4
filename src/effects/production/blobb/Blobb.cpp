/*
 * Loads the room scene, shortens its lights and moves the first mesh of the blob scene into the
 * room as a root object. The effect drives that mesh with its own position and a TurnedMesh in
 * place of its keyframes. Each frame the mesh is wobbled at the local time and turned by the
 * frame's delta, and the room is rendered through a SceneRenderStep.
 */
#include "effects/production/blobb/Blobb.h"

#include <cstdio>

#include "effects/parts/StencilOutline.h"

namespace kelmar {

namespace {

constexpr OutlineStyle kBlobOutline{0.65f, 0.8f, true};
// The light held under the blob.
constexpr std::size_t kUnderLight = 4;

}  // namespace

// The state is cleared first, and room_ is set only after every step succeeds, so a failed load
// leaves no room to render.
bool Blobb::load() {
    room_ = nullptr;
    turned_ = {};
    wobble_ = MeshWobble(kWobble);
    const TextureLoadParams params = TextureLoadParams::mipmapped(7);
    Ref<Scene> room = assets().scene(kRoomFile, params);
    if (!room) return false;
    room->setUseFrustum(true);
    room->setUseLighting(true);
    room->setUseZBuffer(true);
    // Short lights that fade quickly, pooling on the walls near the blob.
    for (const Ref<SceneLight>& light : room->lights()) {
        light->setRange(2.1f);
        light->setFalloff(4.0f);
        light->setAttenuation0(0.0f);
        light->setAttenuation1(0.6f);
        light->setAttenuation2(0.0f);
    }
    // Index 4 needs at least five lights. Its position channel is cleared so that keyframes stop
    // moving it and frameUpdate places it.
    if (room->lights().size() > kUnderLight)
        room->lights()[kUnderLight]->setPositionChannel(nullptr);
    else
        std::fprintf(stderr, "%s: %zu light(s), no fifth light to hold under the blob\n", kRoomFile,
                     room->lights().size());

    const Ref<Scene> blobScene = assets().scene(kBlobFile, params);
    if (!blobScene) return false;
    if (blobScene->meshes().empty() || !wobble_.capture(*blobScene->meshes().front())) {
        std::fprintf(stderr, "%s: no mesh with vertices to use as the blob\n", kBlobFile);
        return false;
    }
    SceneMesh& blob = *wobble_.mesh();
    blob.setRenderCallback(stencilOutline(kBlobOutline));
    // The effect moves, turns and sizes the blob; it leaves its own scene.
    blob.setScaleChannel(nullptr);
    blob.setRotationChannel(nullptr);
    blob.setPositionChannel(nullptr);
    // The blob is detached from its own scene's hierarchy before it becomes a root of the room.
    blob.setParent(nullptr);
    room->addMesh(&blob);
    room->addRoot(&blob);
    blob.setPosition(Vec3{0.0f, 1.4f, 0.0f});
    room_ = room;
    // The TurnedMesh is made after the channels are cleared, so rewind returns the blob to the
    // rotation it has at this point.
    turned_ = TurnedMesh(&blob);
    return true;
}

void Blobb::frameUpdate(const FrameContext& context) {
    // The light is put at height 1.099 every frame, 0.301 below the blob's centre at 1.4.
    if (room_->lights().size() > kUnderLight) room_->lights()[kUnderLight]->setPosition(Vec3{0.0f, 1.099f, 0.0f});
    wobble_.apply(context.time);
    // Because frameUpdate calls settle, the turn advances exactly once per drawn frame.
    settle(context);
}

void Blobb::settle(const FrameContext& context) {
    // The rates are 0.9, -0.3 and 0.45 radians per second. A delta of 0.02 s adds 0.018, -0.006
    // and 0.009.
    turned_.turn(Vec3{0.9f * context.delta, -(0.3f * context.delta), 0.45f * context.delta});
}

void Blobb::render(const FrameContext& context) {
    renderStep_.render(*room_, context);
}

}  // namespace kelmar
