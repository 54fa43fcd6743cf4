/*
 * Loads an additive, unculled feedback material from "texture". Each frame it draws the shared
 * blob through the feedback frame and passes a second callback that draws two framed windows of
 * offscreen target 0, placed by the wpos, wrot and wscl properties. It then advances the blob
 * through settle.
 */
#include "effects/production/radial/Radial.h"

#include <cmath>

#include "effects/parts/FeedbackFrame.h"
#include "platform/math/Angles.h"

namespace kelmar {

bool Radial::load() {
    material_ = feedbackMaterial(services(), kName, texture_.text(), BLEND_ADD, gpu::cull::None);
    return material_ != nullptr;
}

void Radial::render(const FrameContext& context) {
    // The history turns at most 5 degrees either way and grows 5% a frame, which streaks the
    // picture outwards.
    const FeedbackLook look{.historyTurn = std::sin(0.65f * context.time) * 5.0f * kRadiansPerDegree,
                            .historyScale = {1.05f, 1.05f, 1.05f},
                            .historyAlpha = 0.99f,
                            .overlayAlpha = 0.95f,
                            .showScale = 1.0f};
    Shared& s = shared();
    OffscreenTargets* targets = graphics().offscreenTargets();
    drawFeedbackFrame(
        graphics(), look, [&] { drawBlob(graphics(), s.motion, kProfile, -2.0f, *material_, s.strip); },
        [&] {
            // Target 0 still holds the picture just shown.
            drawWindow(targets->textures[0].get(), wpos1_, wrot1_, wscl1_);
            drawWindow(targets->textures[0].get(), wpos2_, wrot2_, wscl2_);
        });
    settle(context);
}

// A white frame one unit wide, then the picture inside it, both turned and
// scaled about the rectangle's centre.
void Radial::drawWindow(gpu::Texture* picture, const PropertyHandle& rect, const PropertyHandle& rotation,
                        const PropertyHandle& scale) {
    // The frame is the window grown one unit on every side, so wpos1's 100,50,260,170 becomes
    // 99,49,261,171. The picture is drawn over it afterwards with the same rotation and scale, so
    // only that border stays visible.
    ScreenQuad frame{.destination = {rect.f(0) - 1.0f, rect.f(1) - 1.0f, rect.f(2) + 1.0f, rect.f(3) + 1.0f},
                     .rotation = rotation.vec3(),
                     .scale = scale.vec3()};
    graphics().drawQuad(nullptr, frame);
    frame.destination = {rect.f(0), rect.f(1), rect.f(2), rect.f(3)};
    graphics().drawQuad(picture, frame);
}

}  // namespace kelmar
