#pragma once
// One line (or a few) of formatted text drawn over the frame, positioned by
// fractions of the display size.

#include <cstdint>

#include "base/RefObject.h"
#include "gfx/ColorF.h"
#include "platform/gpu/Font.h"
#include "platform/gpu/GpuTypes.h"

namespace kelmar {

class Graphics;

class TextOverlay : public RefObject {
public:
    // Takes a reference to the graphics object and reads the display mode.
    explicit TextOverlay(Graphics* graphics);
    ~TextOverlay() override;

    // Chooses the face (at most 31 characters are used); a face the system
    // does not have falls back to a default one. False when no font at all
    // can be made.
    bool setFont(const char* faceName);
    // Formats with printf rules (texts stay below 1024 characters) and draws
    // from (trunc(width x x), trunc(height x y)) of the display mode, with
    // word breaking. Nothing without a font, format or colour.
    void print(float x, float y, const ColorF* color, const char* format, ...)
        __attribute__((format(printf, 5, 6)));

    gpu::Font* font() const { return font_.get(); }
    const gpu::DisplayMode& displayMode() const { return displayMode_; }

private:
    // Borrowed: the engine that owns the overlay is its graphics object.
    Graphics* graphics_;
    Ref<gpu::Font> font_;
    gpu::DisplayMode displayMode_;
};

}  // namespace kelmar
