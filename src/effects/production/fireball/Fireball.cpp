/*
 * Loads a scene, takes its first mesh off its keyed position, rotation and scale, and turns that
 * mesh by code instead. Each frame draws the scene through the feedback frame and then advances
 * the turn, so the turn adds up over time and rewind resets it.
 */
#include "effects/production/fireball/Fireball.h"

#include <cstdio>

#include "effects/parts/FeedbackFrame.h"

namespace kelmar {

bool Fireball::load() {
    // Cleared first so a load that fails leaves no scene or mesh from an earlier load behind.
    scene_ = nullptr;
    spun_ = nullptr;
    turned_ = {};
    scene_ = assets().scene(kSceneFile, TextureLoadParams::mipmapped(7));
    if (!scene_) return false;
    scene_->setUseLighting(false);
    scene_->setUseFrustum(true);
    scene_->setUseZBuffer(true);
    if (scene_->meshes().empty()) {
        std::fprintf(stderr, "%s: the scene has no mesh to spin; it is drawn as it is\n", kSceneFile);
        return true;
    }
    // The first mesh stays where the file puts it and turns only as the effect says.
    spun_ = scene_->meshes().front();
    spun_->setPositionChannel(nullptr);
    spun_->setRotationChannel(nullptr);
    spun_->setScaleChannel(nullptr);
    turned_ = TurnedMesh(spun_.get());
    return true;
}

void Fireball::render(const FrameContext& context) {
    const FeedbackLook look{.overlayScale = {1.02f, 1.02f, 1.02f}, .overlayAlpha = 0.97f, .showScale = 1.0f};
    drawFeedbackFrame(engine(), look, [&] {
        FrameContext sceneContext{0, context.time, context.delta};
        scene_->render(sceneContext);
    });
    settle(context);
}

void Fireball::settle(const FrameContext& context) {
    // Example: speed 2 and delta 0.02 give step 0.04, a turn of 0.018, -0.022 and 0.0124 about x,
    // y and z.
    const float step = speed_.f() * context.delta;
    turned_.turn(Vec3{0.45f * step, -(0.55f * step), 0.31f * step});
}

}  // namespace kelmar
