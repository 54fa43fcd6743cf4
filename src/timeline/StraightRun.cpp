#include "timeline/StraightRun.h"

#include "timeline/Engine.h"

namespace kelmar {

void settleStraightRun(Engine& engine, float clock, double framesPerSecond) {
    for (std::size_t i = 0; i < engine.layerCount(); ++i) {
        Layer& layer = *engine.layerAt(i);
        for (std::size_t k = 0; k < layer.instanceCount(); ++k)
            if (EffectInstance* instance = layer.instanceAt(k); instance->ready()) instance->rewind();
    }
    if (!(framesPerSecond > 0.0)) return;
    // The step and the frame clocks are worked out as a fixed-step run works
    // them out, so a capture started later replays exactly its frames.
    const auto delta = static_cast<float>(1.0 / framesPerSecond);
    for (long j = 0;; ++j) {
        const auto frameClock = static_cast<float>(static_cast<double>(j) / framesPerSecond);
        if (!(frameClock < clock)) break;
        for (std::size_t i = 0; i < engine.layerCount(); ++i) {
            Layer& layer = *engine.layerAt(i);
            if (layer.isActiveAt(frameClock))
                layer.forEachActive(frameClock, [delta](EffectInstance& instance) { instance.settleFrame(delta); });
        }
    }
}

}  // namespace kelmar
