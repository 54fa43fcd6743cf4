/*
 * Each output component is the first value of its own channel at that time, with defaults where a
 * channel is missing or has no components.
 */
#include "scene/ChannelBundle.h"

namespace kelmar {

void ChannelBundle::evaluate(float time, float out[4]) {
    for (std::size_t k = 0; k < 4; ++k) {
        Channel* channel = components_[k].get();
        if (channel && channel->componentCount() >= 1) {
            out[k] = channel->evaluate(time)[0];
        } else {
            out[k] = k == 3 ? 1.0f : 0.0f;
        }
    }
}

}  // namespace kelmar
