/*
 * Loads an opaque feedback material from "texture", then each frame draws the shared blob through
 * the feedback frame and advances its motion through settle.
 */
#include "effects/production/metaball/Metaball.h"

#include <cmath>

#include "effects/parts/FeedbackFrame.h"
#include "platform/math/Angles.h"

namespace kelmar {

bool Metaball::load() {
    material_ = feedbackMaterial(services(), kName, texture_.text(), BLEND_OPAQUE, gpu::cull::CounterClockwise);
    return material_ != nullptr;
}

void Metaball::render(const FrameContext& context) {
    // The history rocks up to 15 degrees either way, sin(0.65 t) making one full swing about every
    // 9.7 seconds.
    const FeedbackLook look{.historyTurn = std::sin(0.65f * context.time) * 15.0f * kRadiansPerDegree,
                            .historyScale = {1.01f, 1.01f, 1.01f},
                            .historyAlpha = 0.99f,
                            .overlayAlpha = 0.9f,
                            .showScale = 2.2f};
    Shared& s = shared();
    drawFeedbackFrame(graphics(), look, [&] { drawBlob(graphics(), s.motion, kProfile, -3.0f, *material_, s.strip); });
    settle(context);
}

}  // namespace kelmar
