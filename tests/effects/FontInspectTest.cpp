// kelmar-inspect on a font script: the font as the text writer reads it.

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace kelmar {
namespace {

TEST(FontInspect, SummarisesTextureSpaceWidthAndTheDefinedCells) {
    ASSERT_TRUE(std::filesystem::exists(test::inspectTool()));
    test::TempDir dir;
    // The cells are written out of order: one under a capitalised tag, one with no y, and a third
    // whose ascii 255 lies outside the accepted range.
    test::writeFileText(dir / "font.xml",
                        "<font file='media/font.tga' spacewidth='12.5'><char ascii='66' x='20' width='18' height='28'/>"
                        "<Char ascii='65' x='0' y='4' width='20' height='24'/><char ascii='255'/></font>");
    const test::ProgramRun run = test::runProgram(test::inspectTool(), {(dir / "font.xml").string()}, dir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Glyphs come out sorted by ascii code, whatever the tag's case, with a missing y read as 0
    // and the 255 cell left out.
    EXPECT_EQ(run.out,
              "{\"kind\":\"font\",\"texture\":\"media/font.tga\",\"spacewidth\":12.5,\"glyphs\":["
              "{\"ascii\":65,\"x\":0,\"y\":4,\"width\":20,\"height\":24},"
              "{\"ascii\":66,\"x\":20,\"y\":0,\"width\":18,\"height\":28}]}\n");
    EXPECT_NE(run.err.find("font.xml: a char whose ascii code is not 1 ... 254 (ignored)"), std::string::npos)
        << run.err;

    // A font with no file attribute names no texture, so the tool exits with code 2 instead of
    // printing a summary.
    test::writeFileText(dir / "bare.xml", "<font spacewidth='3'/>");
    const test::ProgramRun bare = test::runProgram(test::inspectTool(), {(dir / "bare.xml").string()}, dir);
    EXPECT_EQ(bare.exitCode, 2);
    EXPECT_NE(bare.err.find("bare.xml: the font names no texture"), std::string::npos) << bare.err;
}

}  // namespace
}  // namespace kelmar
