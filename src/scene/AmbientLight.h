#pragma once
// The ambient light of a scene: one colour times an intensity, both animated.

#include "base/Channel.h"
#include "base/FrameContext.h"
#include "base/RefObject.h"
#include "gfx/ColorF.h"

namespace kelmar::gpu {
class Device;
}

namespace kelmar {

class AmbientLight : public RefObject {
public:
    const ColorF& colour() const { return colour_; }
    void setColour(const ColorF& c) { colour_ = c; }
    float intensity() const { return intensity_; }
    void setIntensity(float v) { intensity_ = v; }
    void setColourChannel(Ref<Channel> c) { colourChannel_ = std::move(c); }
    void setIntensityChannel(Ref<Channel> c) { intensityChannel_ = std::move(c); }
    Channel* intensityChannel() const { return intensityChannel_.get(); }

    void animate(const FrameContext& ctx);
    // The device's ambient colour: the colour times the intensity, alpha too.
    void apply(gpu::Device& device) const;

private:
    ColorF colour_{0, 0, 0, 1};
    Ref<Channel> colourChannel_;
    float intensity_ = 1.0f;
    Ref<Channel> intensityChannel_;
};

}  // namespace kelmar
