#pragma once
// What drawing code draws with, handed down from the engine through the
// render calls instead of being looked up: the device, and the graphics
// object that keeps the state stack, the transforms and the view (its
// pre-matrix). One exists only while a device does, so code that is handed
// one never asks whether there is a device.

namespace kelmar {

class Graphics;

namespace gpu {
class Device;
}

struct DrawContext {
    Graphics& graphics;
    gpu::Device& device;
};

}  // namespace kelmar
