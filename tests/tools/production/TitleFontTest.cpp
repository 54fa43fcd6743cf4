// The show's title font: its script read back as the text writer reads it,
// every character of the pixel font with a cell that lies inside the texture
// and holds ink.

#include <gtest/gtest.h>

#include "PixelFont.h"
#include "TitleFont.h"
#include "effects/builtin/textwriter/FontScript.h"

namespace kelmar::production {
namespace {

TEST(TitleFont, EveryCharacterHasACellWithInkInsideTheTexture) {
    const PixelBlock picture = titleFontPicture();
    // The text writer divides cell pixels by 255: the texture must be 256 square.
    ASSERT_EQ(picture.width, 256u);
    ASSERT_EQ(picture.height, 256u);
    FontScript font;
    LoadProblems problems("titlefont.xml");
    ASSERT_TRUE(readFontScript(titleFontScript(), font, problems));
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(font.textureFile, "media/titlefont.tga");
    for (char c : pixelFontCharacters()) {
        const GlyphCell* cell = font.cell(static_cast<unsigned char>(c));
        ASSERT_NE(cell, nullptr) << c;
        ASSERT_GE(cell->x, 0.0f) << c;
        ASSERT_GE(cell->y, 0.0f) << c;
        ASSERT_LE(cell->x + cell->width, 256.0f) << c;
        ASSERT_LE(cell->y + cell->height, 256.0f) << c;
        int inked = 0;
        for (auto y = static_cast<std::uint32_t>(cell->y); y < static_cast<std::uint32_t>(cell->y + cell->height); ++y)
            for (auto x = static_cast<std::uint32_t>(cell->x); x < static_cast<std::uint32_t>(cell->x + cell->width); ++x)
                inked += picture.at(x, y) == 0xFFFFFFFFu;
        EXPECT_GE(inked, 9) << c << ": at least one font pixel (3 x 3) at full strength";
    }
    EXPECT_EQ(font.cell('a'), nullptr) << "the pixel font has capitals only";
}

}  // namespace
}  // namespace kelmar::production
