#pragma once
// A span of the demo clock with effect instances on its own time axis.

#include <vector>

#include "base/RefObject.h"
#include "timeline/DrawObserver.h"
#include "timeline/EffectInstance.h"

namespace kelmar {

class Layer : public RefObject {
public:
    void addInstance(Ref<EffectInstance> instance) { instances_.push_back(std::move(instance)); }
    std::size_t instanceCount() const { return instances_.size(); }
    EffectInstance* instanceAt(std::size_t index) const { return instances_[index].get(); }

    // Active on the half-open span [start, end).
    bool isActiveAt(float clock) const { return start <= clock && clock < end; }
    float layerTime(float clock) const { return clock - start; }

    // Draws the instances active at the layer time of `clock`, in order,
    // telling `observer` (when given) around each.
    void renderActive(float clock, float delta, DrawObserver* observer = nullptr);
    // Calls `visit` for each instance active at the layer time of `clock`,
    // in order, its localTime set.
    template <class Visit>
    void forEachActive(float clock, Visit&& visit) {
        const float u = layerTime(clock);
        for (const auto& instance : instances_) {
            if (!(instance->start <= u && u < instance->end)) continue;
            instance->localTime = u - instance->start;
            visit(*instance);
        }
    }

    float start = 0.0f;  // seconds on the demo clock
    float end = 0.0f;

private:
    std::vector<Ref<EffectInstance>> instances_;
};

}  // namespace kelmar
