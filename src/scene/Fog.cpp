/*
 * Each frame, animate updates colour, intensity, start and end from whichever channels are set.
 * apply then turns on linear range fog with those values, the colour scaled by the intensity.
 */
#include "scene/Fog.h"

#include "platform/gpu/Device.h"
#include "scene/ChannelValues.h"
#include "scene/SceneColour.h"

namespace kelmar {

void Fog::animate(const FrameContext& ctx) {
    animateColour(colourChannel_.get(), ctx.time, colour_);
    animateScalar(intensityChannel_.get(), ctx.time, intensity_);
    animateScalar(startChannel_.get(), ctx.time, start_);
    animateScalar(endChannel_.get(), ctx.time, end_);
}

void Fog::apply(gpu::Device& device) const {
    using gpu::RenderState;
    device.setRenderState(RenderState::FogVertexMode, gpu::fog::Linear);
    // Range fog measures distance from the eye rather than depth along the view axis.
    device.setRenderState(RenderState::RangeFogEnable, 1);
    device.setRenderState(RenderState::FogColor, packColourWithIntensity(colour_, intensity_));
    device.setRenderStateFloat(RenderState::FogStart, start_);
    device.setRenderStateFloat(RenderState::FogEnd, end_);
    device.setRenderState(RenderState::FogEnable, 1);
}

}  // namespace kelmar
