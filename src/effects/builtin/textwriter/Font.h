#pragma once
// A bitmap font ready to draw: the cells of its font script and its texture
// in an additive material (black in the texture adds nothing). Text is laid
// out as one line of quads, one per character with a cell, so a whole line
// is one draw call.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/RefObject.h"
#include "effects/builtin/textwriter/FontScript.h"
#include "platform/gpu/Texture.h"
#include "scene/Material.h"

namespace kelmar {

// Position, colour, one texture coordinate pair (24 bytes).
struct GlyphVertex {
    float x, y, z;
    std::uint32_t colour;
    float u, v;
};
std::uint32_t glyphVertexFormat();

class Font : public RefObject {
public:
    // `name` is the font script's file name, the key fonts are shared by.
    Font(std::string name, FontScript script, gpu::Texture* texture);

    const std::string& name() const { return name_; }
    const FontScript& script() const { return script_; }
    const Material& material() const { return *material_; }

    // Appends `text` as one line centred on x = 0 with every cell's bottom
    // at y = -14, in font-texture pixels as units: two triangles per
    // character that has a cell, the pen moving by each character's
    // advance. Texture coordinates are the cell's pixels / 255, as the font
    // scripts were made for; the colour is left for the drawing to set.
    void layoutLine(std::string_view text, std::vector<GlyphVertex>& out) const;

private:
    std::string name_;
    FontScript script_;
    Ref<Material> material_;
};

}  // namespace kelmar
