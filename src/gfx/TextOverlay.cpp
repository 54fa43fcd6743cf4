/*
 * Draws printf-formatted text with a device font at fractions of the back-buffer size. That size
 * is read once, when the overlay is made. print draws nothing until setFont has succeeded.
 */
#include "gfx/TextOverlay.h"

#include <cstdarg>
#include <cstdio>

#include "gfx/Graphics.h"

namespace kelmar {

TextOverlay::TextOverlay(Graphics* graphics) : graphics_(graphics) {
    // Positions are fractions of the picture the player shows: the back
    // buffer, which is what the full-screen display mode used to be.
    if (graphics_) {
        displayMode_.width = static_cast<std::uint32_t>(graphics_->backBufferWidth());
        displayMode_.height = static_cast<std::uint32_t>(graphics_->backBufferHeight());
        displayMode_.format = gpu::Format::X8R8G8B8;
    }
}

TextOverlay::~TextOverlay() = default;

bool TextOverlay::setFont(const char* faceName) {
    if (!graphics_ || !graphics_->device() || !faceName) return false;
    gpu::FontDescription description;
    // Longer names are cut, so a 40-character name keeps its first 31.
    description.faceName = std::string(faceName).substr(0, 31);
    font_ = gpu::createFont(*graphics_->device(), description);
    return font_ != nullptr;
}

void TextOverlay::print(float x, float y, const ColorF* color, const char* format, ...) {
    if (!format || !color || !font_) return;
    char text[1024];
    va_list args;
    va_start(args, format);
    // Longer output is cut to 1023 characters plus the terminator.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // For example, on 640x480 with x 0.25 and y 0.5 the text starts at (160, 240). The last two
    // values are the full width and height.
    const gpu::Rect rect{static_cast<std::int32_t>(static_cast<float>(displayMode_.width) * x),
                         static_cast<std::int32_t>(static_cast<float>(displayMode_.height) * y),
                         static_cast<std::int32_t>(displayMode_.width), static_cast<std::int32_t>(displayMode_.height)};
    font_->begin();
    font_->drawText(text, rect, gpu::textformat::WordBreak, packColor(*color));
    font_->end();
}

}  // namespace kelmar
