/*
 * Draws text from a glyph atlas built once per font. `createFont` asks fontconfig for the
 * best-matching file and rasterises characters 32 to 255 with FreeType at the requested pixel
 * size. It packs them into rows of a 512-wide texture whose texels are white, with glyph coverage
 * in alpha. `drawText` sets blending and stage states, lays out lines with optional word breaking,
 * and emits six pretransformed vertices per visible glyph in a single draw call. `begin` and `end`
 * capture device state in a state block and restore it afterwards; `drawText` makes that bracket
 * itself when the caller has not.
 */
#include "platform/gpu/Font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/gpu/Device.h"
#include "platform/gpu/VertexFormat.h"

namespace kelmar::gpu {

namespace {

constexpr int kDefaultPixelHeight = 16;  // the size of a logical font of height 0
// Text bytes index the glyph table as unsigned char, so codes below 32 keep zeroed entries: no
// quad and no advance.
constexpr int kFirstChar = 32, kLastChar = 255;
constexpr std::uint32_t kAtlasWidth = 512;

// x and y locate the bitmap in the atlas, the bearings come from FreeType's bitmap_left and
// bitmap_top, and advance is in whole pixels.
struct Glyph {
    int x = 0, y = 0, width = 0, height = 0;  // in the atlas
    int bearingX = 0, bearingY = 0, advance = 0;
};

// The file of the face that best matches the name (fontconfig substitutes a
// default face for unknown names).
std::string findFontFile(const FontDescription& description) {
    // An empty result is what createFont treats as "no font found".
    if (!FcInit()) return {};
    FcPattern* pattern = FcPatternCreate();
    // Only the first 31 characters of the name take part in matching.
    const std::string family = description.faceName.substr(0, 31);
    if (!family.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // Weight 600 or more asks for bold and anything less for regular; for example 400 gives
    // regular and 700 gives bold.
    FcPatternAddInteger(pattern, FC_WEIGHT, description.weight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, description.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Config and default substitution must fill in the pattern before FcFontMatch can rank faces
    // against it.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    FcChar8* path = nullptr;
    // The path points into `match`, so it is copied into a std::string before `match` is destroyed
    // on the next line.
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) file = reinterpret_cast<const char*>(path);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return file;
}

}  // namespace

// `saved` holds the state captured by begin until end applies it, and `begun` marks that bracket
// as open.
struct Font::Impl {
    Device* device = nullptr;
    std::string file;
    int lineHeight = 0, ascent = 0;
    // Entries for characters that failed to load stay zeroed and are skipped when drawing.
    Glyph glyphs[kLastChar + 1];
    Ref<Texture> atlas;
    Ref<StateBlock> saved;
    bool begun = false;
};

Font::Font(Device&, std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Font::~Font() = default;

const std::string& Font::fontFile() const { return impl_->file; }
int Font::lineHeight() const { return impl_->lineHeight; }

Ref<Font> createFont(Device& device, const FontDescription& description) {
    auto impl = std::make_unique<Font::Impl>();
    impl->device = &device;
    impl->file = findFontFile(description);
    if (impl->file.empty()) {
        std::fprintf(stderr, "font: no font found for \"%s\"\n", description.faceName.c_str());
        return nullptr;
    }
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library)) return nullptr;
    FT_Face face = nullptr;
    // The library is released on this path too, since no face owns it yet.
    if (FT_New_Face(library, impl->file.c_str(), 0, &face)) {
        std::fprintf(stderr, "font: %s cannot be read\n", impl->file.c_str());
        FT_Done_FreeType(library);
        return nullptr;
    }
    // A negative height is the character height, a positive one the cell height.
    const int pixels = description.height == 0 ? kDefaultPixelHeight : std::abs(description.height);
    // A width of 0 makes FreeType use the height for both dimensions.
    FT_Set_Pixel_Sizes(face, description.width, static_cast<FT_UInt>(pixels));
    // FreeType metrics are 26.6 fixed point, so shifting by 6 keeps whole pixels; for example 832
    // becomes 13.
    impl->ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    impl->lineHeight = static_cast<int>(face->size->metrics.height >> 6);

    // Lay the glyphs out in rows of an atlas, then copy their coverage in.
    struct Bitmap {
        std::vector<std::uint8_t> coverage;
    };
    // Coverage is copied out per character because the next FT_Load_Char overwrites face->glyph.
    std::vector<Bitmap> bitmaps(kLastChar + 1);
    // Placement starts at (1,1) and leaves one pixel between glyphs and between rows, so no
    // glyph's rectangle touches another's texels.
    int penX = 1, penY = 1, rowHeight = 0;
    for (int c = kFirstChar; c <= kLastChar; ++c) {
        // A character that fails to load keeps a zero entry and takes no room in the atlas.
        if (FT_Load_Char(face, static_cast<FT_ULong>(c), FT_LOAD_RENDER)) continue;
        const FT_GlyphSlot slot = face->glyph;
        Glyph& g = impl->glyphs[c];
        g.width = static_cast<int>(slot->bitmap.width);
        g.height = static_cast<int>(slot->bitmap.rows);
        g.bearingX = slot->bitmap_left;
        g.bearingY = slot->bitmap_top;
        g.advance = static_cast<int>(slot->advance.x >> 6);
        // Starts a new row when this glyph plus its gap would pass the atlas width. For example,
        // penX 500 with width 12 needs 513 > 512, so the row below the tallest glyph so far
        // begins.
        if (penX + g.width + 1 > static_cast<int>(kAtlasWidth)) {
            penX = 1;
            penY += rowHeight + 1;
            rowHeight = 0;
        }
        g.x = penX;
        g.y = penY;
        penX += g.width + 1;
        rowHeight = std::max(rowHeight, g.height);
        // Rows are copied one by one into a tightly packed buffer because FreeType's pitch can
        // differ from the bitmap width.
        bitmaps[c].coverage.resize(static_cast<std::size_t>(g.width) * g.height);
        for (int row = 0; row < g.height; ++row)
            std::memcpy(&bitmaps[c].coverage[static_cast<std::size_t>(row) * g.width],
                        slot->bitmap.buffer + row * slot->bitmap.pitch, static_cast<std::size_t>(g.width));
    }
    // The face and library are no longer needed once every bitmap and metric has been copied.
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    // The height is the smallest power of two holding the last row plus its gap; rows ending at
    // 150 give 256.
    std::uint32_t atlasHeight = 1;
    while (atlasHeight < static_cast<std::uint32_t>(penY + rowHeight + 1)) atlasHeight *= 2;
    // The texture has one level, and its width stays fixed at kAtlasWidth.
    impl->atlas = device.createTexture(kAtlasWidth, atlasHeight, 1, 0, Format::A8R8G8B8, Pool::Managed);
    if (!impl->atlas) return nullptr;
    LockedRect locked;
    if (!impl->atlas->lockRect(0, locked, nullptr, 0)) return nullptr;
    for (int c = kFirstChar; c <= kLastChar; ++c) {
        const Glyph& g = impl->glyphs[c];
        for (int row = 0; row < g.height; ++row) {
            // Each row start is found in bytes through the locked pitch, then moved g.x 32-bit
            // texels across.
            auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.bits) +
                                                         static_cast<std::size_t>(g.y + row) * locked.pitch) + g.x;
            for (int x = 0; x < g.width; ++x)
                out[x] = (std::uint32_t{bitmaps[c].coverage[static_cast<std::size_t>(row) * g.width + x]} << 24) | 0x00FFFFFFu;
        }
    }
    impl->atlas->unlockRect(0);
    // adopt takes over the reference held by the new object.
    return Ref<Font>::adopt(new Font(device, std::move(impl)));
}

// A second begin without end fails; the state block captures device state before drawText changes
// it.
bool Font::begin() {
    if (impl_->begun) return false;
    impl_->saved = impl_->device->createStateBlock();
    impl_->begun = true;
    return true;
}

// Restores the captured state and releases the block; without a matching begin it does nothing and
// returns false.
bool Font::end() {
    if (!impl_->begun) return false;
    impl_->device->applyStateBlock(*impl_->saved);
    impl_->saved = nullptr;
    impl_->begun = false;
    return true;
}

int Font::drawText(const char* text, const Rect& rect, std::uint32_t format, Color color) {
    if (!text) return 0;
    // Outside a begin/end pair, drawText brackets itself so the states it sets below do not leak
    // to later drawing.
    const bool ownBracket = !impl_->begun;
    if (ownBracket) begin();
    Device& d = *impl_->device;
    // Sets straight alpha blending over the target, with no depth test, stencil, culling, fog or
    // alpha test, so glyphs blend wherever they land.
    d.setRenderState(RenderState::AlphaBlendEnable, 1);
    d.setRenderState(RenderState::SrcBlend, blend::SrcAlpha);
    d.setRenderState(RenderState::DestBlend, blend::InvSrcAlpha);
    d.setRenderState(RenderState::BlendOp, blendop::Add);
    d.setRenderState(RenderState::AlphaTestEnable, 0);
    d.setRenderState(RenderState::ZEnable, zbuffer::False);
    d.setRenderState(RenderState::StencilEnable, 0);
    d.setRenderState(RenderState::CullMode, cull::None);
    d.setRenderState(RenderState::FogEnable, 0);
    d.setRenderState(RenderState::FillMode, fill::Solid);
    d.setRenderState(RenderState::ColorWriteEnable, 0xF);
    d.setTexture(0, impl_->atlas.get());
    d.setTextureStageState(0, TextureStageState::ColorOp, top::Modulate);
    d.setTextureStageState(0, TextureStageState::ColorArg1, ta::Texture);
    d.setTextureStageState(0, TextureStageState::ColorArg2, ta::Diffuse);
    d.setTextureStageState(0, TextureStageState::AlphaOp, top::Modulate);
    d.setTextureStageState(0, TextureStageState::AlphaArg1, ta::Texture);
    d.setTextureStageState(0, TextureStageState::AlphaArg2, ta::Diffuse);
    // Quads are the glyph's exact size at whole-pixel positions, so point sampling maps atlas
    // texels one to one.
    d.setTextureStageState(0, TextureStageState::MinFilter, texf::Point);
    d.setTextureStageState(0, TextureStageState::MagFilter, texf::Point);
    d.setTextureStageState(0, TextureStageState::MipFilter, texf::None);
    d.setTextureStageState(1, TextureStageState::ColorOp, top::Disable);
    d.setTextureStageState(1, TextureStageState::AlphaOp, top::Disable);
    // XyzRhw positions are render-target pixels with rhw 1. The Vertex struct below follows that
    // order: position, diffuse colour, one texture coordinate pair.
    d.setVertexFormat(fvf::XyzRhw | fvf::Diffuse | fvf::Tex1);

    struct Vertex {
        float x, y, z, rhw;
        Color color;
        float u, v;
    };
    std::vector<Vertex> vertices;
    const float atlasW = static_cast<float>(impl_->atlas->width()), atlasH = static_cast<float>(impl_->atlas->height());
    const int maxWidth = rect.right - rect.left;
    int penY = rect.top;
    const char* p = text;
    // Characters missing from the atlas advance by 0.
    auto advanceOf = [this](unsigned char c) { return impl_->glyphs[c].advance; };
    while (*p) {
        // One line: up to a newline, or to the last word that fits when breaking.
        const char* lineEnd = p;
        int width = 0;
        const char* lastBreak = nullptr;
        while (*lineEnd && *lineEnd != '\n') {
            const int w = advanceOf(static_cast<unsigned char>(*lineEnd));
            // A break happens only after a space has been seen on this line, so a single word
            // wider than the rectangle stays on one line. The check runs before the space itself
            // is recorded.
            if ((format & textformat::WordBreak) && width + w > maxWidth && lastBreak) break;
            if (*lineEnd == ' ') lastBreak = lineEnd;
            width += w;
            ++lineEnd;
        }
        // Example: maxWidth 50, every advance 10, text "aaa bbb". After the space, the width is
        // 40; the first b makes 50, which fits; the second b would make 60, so scanning stops
        // there. The line is then cut back to the space, and "aaa" is drawn.
        if (*lineEnd && *lineEnd != '\n' && lastBreak) lineEnd = lastBreak;
        // Clipping is by whole lines: a line is dropped only when its top is at or below
        // rect.bottom. A line starting above the bottom is drawn entirely, and there is no
        // horizontal clipping.
        if (!(format & textformat::NoClip) && penY >= rect.bottom) break;
        int penX = rect.left;
        for (const char* c = p; c < lineEnd; ++c) {
            const Glyph& g = impl_->glyphs[static_cast<unsigned char>(*c)];
            if (g.width > 0 && g.height > 0) {
                // The baseline sits `ascent` below the line top, and the glyph top sits bearingY
                // above it; ascent 12 and bearingY 9 put the quad 3 pixels below the line top.
                const float x0 = static_cast<float>(penX + g.bearingX), y0 = static_cast<float>(penY + impl_->ascent - g.bearingY);
                const float x1 = x0 + static_cast<float>(g.width), y1 = y0 + static_cast<float>(g.height);
                // Texture coordinates are atlas pixels divided by atlas size; x 128 in a 512-wide
                // atlas gives u 0.25.
                const float u0 = static_cast<float>(g.x) / atlasW, v0 = static_cast<float>(g.y) / atlasH;
                const float u1 = static_cast<float>(g.x + g.width) / atlasW, v1 = static_cast<float>(g.y + g.height) / atlasH;
                // Two triangles, (x0,y0)-(x1,y0)-(x1,y1) and (x0,y0)-(x1,y1)-(x0,y1), form the
                // glyph's rectangle.
                const Vertex quad[6] = {{x0, y0, 0, 1, color, u0, v0}, {x1, y0, 0, 1, color, u1, v0},
                                        {x1, y1, 0, 1, color, u1, v1}, {x0, y0, 0, 1, color, u0, v0},
                                        {x1, y1, 0, 1, color, u1, v1}, {x0, y1, 0, 1, color, u0, v1}};
                vertices.insert(vertices.end(), quad, quad + 6);
            }
            // Blank glyphs such as the space still move the pen.
            penX += g.advance;
        }
        penY += impl_->lineHeight;
        p = lineEnd;
        // Skips spaces and at most one newline, so "a\n\nb" leaves an empty line between a and b.
        // Spaces after a newline are kept and drawn as advance.
        while (*p == ' ' || *p == '\n') {
            const bool newline = *p == '\n';
            ++p;
            if (newline) break;
        }
    }
    // Every glyph of the call goes out in one draw; the primitive count is vertices divided by 3.
    if (!vertices.empty())
        d.drawPrimitiveUP(PrimitiveType::TriangleList, static_cast<std::uint32_t>(vertices.size() / 3), vertices.data(),
                          sizeof(Vertex));
    if (ownBracket) end();
    // The height is lines laid out times lineHeight, for example 3 lines of 16 give 48. Lines
    // dropped by clipping are not counted, and empty text gives 0.
    return penY - rect.top;
}

}  // namespace kelmar::gpu
