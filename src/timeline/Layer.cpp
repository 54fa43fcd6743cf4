#include "timeline/Layer.h"

namespace kelmar {

void Layer::renderActive(float clock, float delta, DrawObserver* observer) {
    const float u = layerTime(clock);
    for (const auto& instance : instances_) {
        if (!(instance->start <= u && u < instance->end)) continue;
        instance->localTime = u - instance->start;
        if (observer) observer->beforeDraw(*instance);
        instance->renderFrame(delta);
        if (observer) observer->afterDraw(*instance);
    }
}

}  // namespace kelmar
