#include "timeline/EffectInstance.h"

namespace kelmar {

void EffectInstance::renderFrame(float delta) {
    if (!ready_) return;
    const FrameContext context{0, localTime, delta};
    properties_.updateAll(localTime);
    frameUpdate(context);
    effectType_->render(&context, this);
}

}  // namespace kelmar
