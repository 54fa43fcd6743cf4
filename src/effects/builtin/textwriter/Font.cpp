/*
 * Builds a font's additive, unculled material and turns a line of text into a triangle list of
 * glyph vertices, centred by a first pass that sums every character's advance.
 */
#include "effects/builtin/textwriter/Font.h"

#include "platform/gpu/VertexFormat.h"

namespace kelmar {

namespace {
constexpr float kBaseline = -14.0f;  // half the default cell height below the centre
constexpr float kTexturePixels = 255.0f;
}  // namespace

// Three floats, a 32-bit colour and two floats; glyphVertexFormat() must name the same fields in
// the same order.
static_assert(sizeof(GlyphVertex) == 24, "the device reads 24-byte glyph vertices");

std::uint32_t glyphVertexFormat() { return gpu::fvf::Xyz | gpu::fvf::Diffuse | gpu::fvf::Tex1; }

Font::Font(std::string name, FontScript script, gpu::Texture* texture)
    : name_(std::move(name)), script_(std::move(script)), material_(makeRef<Material>()) {
    material_->setBaseTexture(texture);
    material_->setBlendMode(BLEND_ADD);
    // No culling, so text turned away from the camera still shows.
    material_->setCullMode(gpu::cull::None);
}

void Font::layoutLine(std::string_view text, std::vector<GlyphVertex>& out) const {
    float total = 0.0f;
    for (char c : text) total += script_.advance(static_cast<unsigned char>(c));
    // Start half the line's advance left of 0: for two 20-pixel cells the total is 40, so the
    // first quad spans -20 to 0.
    float x = -total * 0.5f;
    for (char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (const GlyphCell* cell = script_.cell(code)) {
            const float left = x, right = x + cell->width;
            const float bottom = kBaseline, top = kBaseline + cell->height;
            const float uLeft = cell->x / kTexturePixels, uRight = (cell->x + cell->width) / kTexturePixels;
            const float vTop = cell->y / kTexturePixels, vBottom = (cell->y + cell->height) / kTexturePixels;
            // The quad's fan (bottom left, bottom right, top right, top left)
            // as two triangles; world y grows upwards, texture v downwards.
            const GlyphVertex bl{left, bottom, 0.0f, 0, uLeft, vBottom};
            const GlyphVertex br{right, bottom, 0.0f, 0, uRight, vBottom};
            const GlyphVertex tr{right, top, 0.0f, 0, uRight, vTop};
            const GlyphVertex tl{left, top, 0.0f, 0, uLeft, vTop};
            out.insert(out.end(), {bl, br, tr, bl, tr, tl});
        }
        // Characters without a cell emit no quad but still move the pen by the space width.
        x += script_.advance(code);
    }
}

}  // namespace kelmar
