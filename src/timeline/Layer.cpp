#include "timeline/Layer.h"

namespace kelmar {

void Layer::renderActive(float clock, float delta) {
    const float u = layerTime(clock);
    for (const auto& instance : instances_) {
        if (!(instance->start <= u && u < instance->end)) continue;
        instance->localTime = u - instance->start;
        instance->renderFrame(delta);
    }
}

}  // namespace kelmar
