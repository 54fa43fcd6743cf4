/*
 * Each helper evaluates its channel at the given time and copies out the leading components, but
 * only when the channel has enough of them; otherwise the value keeps what it held.
 */
#include "scene/ChannelValues.h"

namespace kelmar {

void animateScalar(Channel* channel, float time, float& value) {
    if (!channel || channel->componentCount() < 1) return;
    value = channel->evaluate(time)[0];
}

void animateVector(Channel* channel, float time, Vec3& value) {
    if (!channel || channel->componentCount() < 3) return;
    const float* v = channel->evaluate(time);
    value = {v[0], v[1], v[2]};
}

void animateColour(Channel* channel, float time, ColorF& colour) {
    if (!channel || channel->componentCount() < 3) return;
    const float* v = channel->evaluate(time);
    colour.r = v[0];
    colour.g = v[1];
    colour.b = v[2];
    // A three-component channel gives an opaque colour.
    colour.a = channel->componentCount() >= 4 ? v[3] : 1.0f;
}

}  // namespace kelmar
