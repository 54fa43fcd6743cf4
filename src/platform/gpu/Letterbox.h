#pragma once
// Where the 4:3 picture goes in a frame of any shape: the largest centred
// 4:3 rectangle, with black around it. Presenting to a window, screenshots
// and captures all place the picture by this one rule.

#include <cstdint>

namespace kelmar::gpu {

struct PictureRect {
    std::uint32_t x = 0, y = 0, width = 0, height = 0;
};

constexpr PictureRect letterbox(std::uint32_t frameWidth, std::uint32_t frameHeight) {
    const std::uint64_t w = frameWidth, h = frameHeight;
    PictureRect r{0, 0, frameWidth, frameHeight};
    if (w * 3 > h * 4)
        r.width = static_cast<std::uint32_t>(h * 4 / 3);
    else
        r.height = static_cast<std::uint32_t>(w * 3 / 4);
    r.x = (frameWidth - r.width) / 2;
    r.y = (frameHeight - r.height) / 2;
    return r;
}

}  // namespace kelmar::gpu
