#pragma once
// The font script: a small XML file that describes a bitmap font.
//
//   <font file="media/font.tga" spacewidth="12">
//     <char ascii="65" x="0" y="0" width="20" height="28"/>   <!-- pixels of the texture -->
//     ...
//   </font>
//
// The top element must be `font` (exactly); `char` children (any letter
// case) each give one character code's cell in the font texture, a later
// entry for a code replacing an earlier one; other children are skipped. A
// missing number reads as 0.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/LoadProblems.h"

namespace kelmar {

// One character's rectangle in the font texture, in pixels.
struct GlyphCell {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 28.0f;
    bool defined = false;
};

struct FontScript {
    // Codes 1 ... 254 can have cells; 0 and 255 never do.
    static constexpr int kCodes = 255;

    std::string textureFile;
    float spaceWidth = 10.0f;  // the advance of a code without a cell
    std::array<GlyphCell, kCodes> cells{};

    // The defined cell of `code`, or null.
    const GlyphCell* cell(unsigned char code) const {
        return code < kCodes && cells[code].defined ? &cells[code] : nullptr;
    }
    // How far `code` moves the pen: its cell's width, else the space width.
    float advance(unsigned char code) const {
        const GlyphCell* c = cell(code);
        return c ? c->width : spaceWidth;
    }
};

// Reads a font script's text into `script`. False when it is not XML, has no
// `font` element or names no texture: the font cannot be drawn. Entries
// dropped on the way (a code outside 1 ... 254, a number that is not
// finite) are noted in `problems` and the rest of the font stands.
bool readFontScript(std::string_view text, FontScript& script, LoadProblems& problems);

}  // namespace kelmar
