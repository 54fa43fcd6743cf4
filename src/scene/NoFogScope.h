#pragma once
// Fog switched off while an object that wants none draws (its "no fog"
// flag), and on again when the scope ends, if the device had it on.

#include "platform/gpu/Device.h"

namespace kelmar {

class NoFogScope {
public:
    NoFogScope(gpu::Device& device, bool noFog)
        : device_(device), switchedOff_(noFog && device.getRenderState(gpu::RenderState::FogEnable) != 0) {
        if (switchedOff_) device_.setRenderState(gpu::RenderState::FogEnable, 0);
    }
    ~NoFogScope() {
        if (switchedOff_) device_.setRenderState(gpu::RenderState::FogEnable, 1);
    }
    NoFogScope(const NoFogScope&) = delete;
    NoFogScope& operator=(const NoFogScope&) = delete;

private:
    gpu::Device& device_;
    bool switchedOff_;
};

}  // namespace kelmar
