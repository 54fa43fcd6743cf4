/*
 * Each frame, animate reads the colour and intensity channels at the frame's time, and apply then
 * gives their product to the device as its ambient colour.
 */
#include "scene/AmbientLight.h"

#include "platform/gpu/Device.h"
#include "scene/ChannelValues.h"
#include "scene/SceneColour.h"

namespace kelmar {

void AmbientLight::animate(const FrameContext& ctx) {
    animateColour(colourChannel_.get(), ctx.time, colour_);
    animateScalar(intensityChannel_.get(), ctx.time, intensity_);
}

void AmbientLight::apply(gpu::Device& device) const {
    device.setRenderState(gpu::RenderState::Ambient, packColourWithIntensity(colour_, intensity_));
}

}  // namespace kelmar
