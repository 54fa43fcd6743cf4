/*
 * Holds the scene's fog as plain values, each with an optional channel. animate overwrites a value
 * from its channel when one is set, and apply sends the current values to the device, so values
 * set directly stay in force when no channel drives them.
 */
#pragma once
// Linear range fog of a scene, its colour and distances animated by channels.

#include "base/Channel.h"
#include "base/FrameContext.h"
#include "base/RefObject.h"
#include "gfx/ColorF.h"

namespace kelmar::gpu {
class Device;
}

namespace kelmar {

class Fog : public RefObject {
public:
    const ColorF& colour() const { return colour_; }
    void setColour(const ColorF& c) { colour_ = c; }
    float intensity() const { return intensity_; }
    void setIntensity(float v) { intensity_ = v; }
    float start() const { return start_; }
    void setStart(float v) { start_ = v; }
    float end() const { return end_; }
    void setEnd(float v) { end_ = v; }

    // Setting a null channel stops animation of that value; the last value it produced stays.
    void setColourChannel(Ref<Channel> c) { colourChannel_ = std::move(c); }
    void setIntensityChannel(Ref<Channel> c) { intensityChannel_ = std::move(c); }
    void setStartChannel(Ref<Channel> c) { startChannel_ = std::move(c); }
    void setEndChannel(Ref<Channel> c) { endChannel_ = std::move(c); }
    Channel* startChannel() const { return startChannel_.get(); }
    Channel* endChannel() const { return endChannel_.get(); }

    void animate(const FrameContext& ctx);
    // Linear vertex fog by range, in the colour times the intensity.
    void apply(gpu::Device& device) const;

private:
    ColorF colour_{0, 0, 0, 1};
    Ref<Channel> colourChannel_;
    float intensity_ = 1.0f;
    Ref<Channel> intensityChannel_;
    float start_ = 0.0f;
    Ref<Channel> startChannel_;
    // With start 0 and end 256, the fog grows linearly over the first 256 units.
    float end_ = 256.0f;
    Ref<Channel> endChannel_;
};

}  // namespace kelmar
