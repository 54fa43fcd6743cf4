#include "timeline/EffectInstance.h"

namespace kelmar {

void EffectInstance::renderFrame(float delta) {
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
