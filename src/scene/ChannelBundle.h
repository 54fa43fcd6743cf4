#pragma once
// Several one-component channels evaluated side by side as one channel, for
// values whose components are keyed independently (each with its own key
// times, shapes and behaviours). Components without a channel read 0; the
// fourth reads 1 when there is no fourth channel, so a bundle serves as an
// Euler rotation or an opaque colour as well as a position.

#include <array>

#include "base/Channel.h"

namespace kelmar {

class ChannelBundle : public ChannelDelegate {
public:
    // Up to four channels, in component order; null entries read 0.
    explicit ChannelBundle(std::array<Ref<Channel>, 4> components) : components_(std::move(components)) {}

    Channel* component(std::size_t index) const { return components_[index].get(); }
    void evaluate(float time, float out[4]) override;

private:
    std::array<Ref<Channel>, 4> components_;
};

}  // namespace kelmar
