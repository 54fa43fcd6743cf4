#pragma once
// Text drawing for overlays: a font face looked up by name on the system
// (with a fallback when it is missing), rasterised to a glyph texture and
// drawn as textured quads in pixel coordinates.

#include <cstdint>
#include <memory>
#include <string>

#include "base/RefObject.h"
#include "platform/gpu/GpuTypes.h"

namespace kelmar::gpu {

class Device;

// What a logical font asks for; height 0 is the default size.
struct FontDescription {
    std::int32_t height = 0;
    std::uint32_t width = 0;
    std::uint32_t weight = 400;
    bool italic = false;
    std::string faceName;
};

// Text layout flags.
namespace textformat { constexpr std::uint32_t Left = 0x0, Top = 0x0, WordBreak = 0x10, NoClip = 0x100; }

class Font : public RefObject {
public:
    ~Font() override;

    // The file the face was found in (the fallback's when the name was unknown).
    const std::string& fontFile() const;
    // Pixel height of one line.
    int lineHeight() const;

    // Brackets a group of drawText calls.
    bool begin();
    bool end();
    // Draws `text` inside `rect` (pixels of the render target) in `color`,
    // breaking lines between words when textformat::WordBreak is given; the
    // first line's top is rect.top. Returns the height of the text drawn.
    int drawText(const char* text, const Rect& rect, std::uint32_t format, Color color);

    struct Impl;

private:
    friend Ref<Font> createFont(Device& device, const FontDescription& description);
    Font(Device& device, std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// A font for the device, or null when no usable face exists at all.
Ref<Font> createFont(Device& device, const FontDescription& description);

}  // namespace kelmar::gpu
