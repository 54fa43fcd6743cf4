#include "effects/production/metaball/Metaball.h"

#include <cmath>
#include <numbers>

#include "effects/parts/FeedbackFrame.h"

namespace kelmar {

bool Metaball::load() {
    material_ = feedbackMaterial(engine(), kName, texture_.text(), BLEND_OPAQUE, 3);  // counter-clockwise culled
    return material_ != nullptr;
}

void Metaball::render(const FrameContext& context) {
    constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;
    const FeedbackLook look{.historyTurn = std::sin(0.65f * context.time) * 15.0f * kDegrees,
                            .historyScale = {1.01f, 1.01f, 1.01f},
                            .historyAlpha = 0.99f,
                            .overlayAlpha = 0.9f,
                            .showScale = 2.2f};
    Shared& s = shared();
    drawFeedbackFrame(engine(), look, [&] { drawBlob(engine(), s.motion, kProfile, -3.0f, *material_, s.strip); });
    settle(context);
}

}  // namespace kelmar
