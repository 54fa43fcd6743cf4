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
// The back buffer copied into `picture` with its top-left corner at (x, y);
// false when it does not fit or cannot be read.
bool readBackBufferInto(gpu::Device& device, PixelBlock& picture, std::uint32_t x, std::uint32_t y);

}  // namespace kelmar
