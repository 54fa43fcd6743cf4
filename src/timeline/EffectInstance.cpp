#include "timeline/EffectInstance.h"

namespace kelmar {

void EffectInstance::renderFrame(float delta) {
    // The usual engine ignores what load said and draws the instance anyway,
    // trusting each effect to cope with media it lacks; skipping it here
    // keeps a half-loaded effect from drawing garbage or touching what it
    // never made.
    if (!ready_) return;
    const FrameContext context{0, localTime, delta};
    properties_.updateAll(localTime);
    frameUpdate(context);
    effectType_->render(&context, this);
}

void EffectInstance::settleFrame(float delta) {
    if (!ready_) return;
    properties_.updateAll(localTime);
    settle(FrameContext{0, localTime, delta});
}

}  // namespace kelmar
