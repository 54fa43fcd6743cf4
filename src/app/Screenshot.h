#pragma once
// Pictures of the screen: the front buffer as a JPEG file, and the back
// buffer as pixels for capture.

#include <string>

#include "gfx/image/PixelBlock.h"

namespace kelmar::gpu {
class Device;
}

namespace kelmar {

// The picture last presented, at the window's size in a window and the back
// buffer's in full screen, as a baseline JPEG of quality 50. Nothing is
// written on failure.
bool writeScreenshot(gpu::Device& device, const std::string& fileName);

// The back buffer as it stands, top row first; empty on failure.
PixelBlock readBackBuffer(gpu::Device& device);

}  // namespace kelmar
