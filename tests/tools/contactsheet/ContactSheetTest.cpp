// The contact sheet: frames shrunk by averaging, laid out in rows with their
// time under each, and the tool picking one frame every few seconds of a
// capture.

#include <gtest/gtest.h>

#include "ContactSheet.h"
#include "app/FrameFolder.h"
#include "gfx/image/PngReader.h"
#include "gfx/image/PngWriter.h"
#include "support/TestSupport.h"

namespace kelmar::contactsheet {
namespace {

namespace fs = std::filesystem;
using test::ProgramRun;
using test::TempDir;
using test::runProgram;

// The element count is widened to std::size_t before the multiply, so width * height is computed
// in size_t rather than 32-bit arithmetic.
PixelBlock solid(std::uint32_t width, std::uint32_t height, std::uint32_t colour) {
    return {width, height, std::vector<std::uint32_t>(std::size_t{width} * height, colour)};
}

TEST(ContactSheet, ShrinkAveragesTheSourcePixelsEachTargetPixelCovers) {
    // 4 x 2 source, red channel only: 0 100 200 255 / 50 50 50 51.
    PixelBlock source{4, 2, {}};
    // Pixels are pushed row by row, so the first four values form the top row and the last four
    // the bottom row.
    for (int red : {0, 100, 200, 255, 50, 50, 50, 51})
        source.pixels.push_back(packPixel(static_cast<std::uint8_t>(red), 0, 0));
    // Each case gives a target size and the red values expected in row order. Every case's width
    // and height divide into or equal the 4 x 2 source.
    const struct {
        std::uint32_t width, height;
        std::vector<int> reds;
    } cases[] = {
        {2, 1, {50, 139}},                           // (0+100+50+50)/4, (200+255+50+51)/4
        {1, 1, {95}},                                // 756 / 8 = 94.5, rounded up
        {4, 2, {0, 100, 200, 255, 50, 50, 50, 51}},  // same size: unchanged
        {3, 1, {25, 75, 139}},          // columns 0 | 1 | 2-3: (0+50)/2, (100+50)/2, 556/4
    };
    for (const auto& c : cases) {
        const PixelBlock out = shrinkPicture(source, c.width, c.height);
        ASSERT_EQ(out.pixels.size(), c.reds.size());
        std::vector<int> reds;
        // The red channel is taken from bits 16 to 23, where the test expects packPixel to put it.
        for (std::uint32_t p : out.pixels) reds.push_back(static_cast<int>(p >> 16 & 0xFF));
        EXPECT_EQ(reds, c.reds) << c.width << "x" << c.height;
    }
}

// 65.9 s keeps its whole 65 seconds, which is 1 minute 5 seconds. A negative time comes out as
// 0:00, not as a negative clock.
TEST(ContactSheet, ClockIsMinutesAndSecondsRoundedDown) {
    const struct {
        float seconds;
        const char* text;
    } cases[] = {{0.0f, "0:00"}, {8.0f, "0:08"}, {65.9f, "1:05"}, {600.0f, "10:00"}, {-3.0f, "0:00"}};
    for (const auto& c : cases) EXPECT_EQ(clockText(c.seconds), c.text) << c.seconds;
}

TEST(ContactSheet, TilesRunInRowsWithTheirLabelsUnderneath) {
    // Seven 64 x 48 frames, three to a row, 32 pixels wide: tiles 32 x 24.
    std::vector<SheetFrame> frames;
    for (std::uint8_t i = 0; i < 7; ++i)
        frames.push_back({8.0f * i, solid(64, 48, packPixel(static_cast<std::uint8_t>(30 * i + 10), 200, 7))});
    const PixelBlock sheet = contactSheet(frames, {3, 32});
    // A cell is a tile plus the gap to its right. Its height adds the label strip under the tile
    // and a gap below that.
    const std::uint32_t cellWidth = 32 + kSheetGap, cellHeight = 24 + kLabelHeight + kSheetGap;
    // Seven frames at three per row need three rows, and the last row holds only one frame.
    ASSERT_EQ(sheet.width, kSheetGap + 3 * cellWidth);
    ASSERT_EQ(sheet.height, kSheetGap + 3 * cellHeight);

    for (std::uint32_t i = 0; i < 7; ++i) {
        // For example, frame 4 lands in column 1 of row 1.
        const std::uint32_t left = kSheetGap + i % 3 * cellWidth, top = kSheetGap + i / 3 * cellHeight;
        // Shrinking a solid block averages to its one colour, so the tile's top-left and
        // bottom-right pixels both keep it.
        EXPECT_EQ(sheet.at(left, top), frames[i].picture.pixels[0]) << i;
        EXPECT_EQ(sheet.at(left + 31, top + 23), frames[i].picture.pixels[0]) << i;
        EXPECT_EQ(sheet.at(left + 32, top), kSheetBackground) << i;  // the gap beside it
        // Some of the label's letters are drawn in the strip, none outside it.
        std::size_t lit = 0;
        // The strip starts right below the 24-pixel-high tile and spans the whole cell width, gap
        // included.
        for (std::uint32_t y = top + 24; y < top + 24 + kLabelHeight; ++y)
            for (std::uint32_t x = left; x < left + cellWidth; ++x) lit += sheet.at(x, y) == kLabelColour;
        EXPECT_GT(lit, 20u) << i;
    }
    // The two cells after the last frame stay empty.
    EXPECT_EQ(sheet.at(kSheetGap + cellWidth + 16, kSheetGap + 2 * cellHeight + 12), kSheetBackground);
    EXPECT_EQ(sheet.at(kSheetGap + 2 * cellWidth + 16, kSheetGap + 2 * cellHeight + 12), kSheetBackground);

    // An empty frame list yields a sheet with no pixels at all.
    EXPECT_TRUE(contactSheet({}, {3, 32}).pixels.empty());
}

TEST(ContactSheet, ToolTakesOneFrameEveryFewSecondsUntilTheCaptureEnds) {
    TempDir work;
    fs::create_directories(work / "capture");
    // Five frames at 2 per second (0 to 2 s), a tile every second: frames 0, 2, 4.
    for (long k = 0; k < 5; ++k)
        ASSERT_TRUE(writeWholeFile(work / "capture" / frameFileName(k),
                                   encodePng(solid(40, 30, packPixel(static_cast<std::uint8_t>(50 * k), 0, 0)))));
    const fs::path tool = test::buildDir() / "tools/kelmar-contactsheet/kelmar-contactsheet";
    const ProgramRun run = runProgram(
        tool,
        {(work / "capture").string(), "--fps", "2", "--every", "1", "--columns", "2", "--tile-width", "20",
         (work / "sheet.png").string()},
        work);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const PixelBlock sheet = readPngFile(work / "sheet.png");
    // Three frames in two columns make two rows. 40 x 30 frames shrunk to 20 wide become 15 high.
    ASSERT_EQ(sheet.width, kSheetGap + 2 * (20 + kSheetGap));
    ASSERT_EQ(sheet.height, kSheetGap + 2 * (15 + kLabelHeight + kSheetGap));
    const std::uint32_t secondRow = kSheetGap + 15 + kLabelHeight + kSheetGap;
    // Frames 0, 2 and 4 have red 0, 100 and 200. They fill row 0 column 0, row 0 column 1, and row
    // 1 column 0; 2 * kSheetGap + 20 is the left edge of the second column.
    EXPECT_EQ(sheet.at(kSheetGap, kSheetGap) >> 16 & 0xFF, 0u);
    EXPECT_EQ(sheet.at(2 * kSheetGap + 20, kSheetGap) >> 16 & 0xFF, 100u);
    EXPECT_EQ(sheet.at(kSheetGap, secondRow) >> 16 & 0xFF, 200u);

    // From half a second in: frames 1 and 3.
    const ProgramRun late = runProgram(tool,
                                       {(work / "capture").string(), "--fps", "2", "--start", "0.5", "--every", "1",
                                        "--tile-width", "20", (work / "late.png").string()},
                                       work);
    // With --start 0.5 at 2 fps, the picks fall at 0.5 s and 1.5 s, which are frames 1 and 3 with
    // red 50 and 150.
    ASSERT_EQ(late.exitCode, 0) << late.err;
    const PixelBlock lateSheet = readPngFile(work / "late.png");
    ASSERT_EQ(lateSheet.width, kSheetGap + 2 * (20 + kSheetGap));
    EXPECT_EQ(lateSheet.at(kSheetGap, kSheetGap) >> 16 & 0xFF, 50u);
    EXPECT_EQ(lateSheet.at(2 * kSheetGap + 20, kSheetGap) >> 16 & 0xFF, 150u);

    // A capture folder that does not exist must fail with exit code 1, and the message must name
    // the path.
    const ProgramRun empty = runProgram(tool, {(work / "nowhere").string(), "--fps", "2", (work / "sheet.png").string()}, work);
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_NE(empty.err.find("nowhere"), std::string::npos) << empty.err;
}

}  // namespace
}  // namespace kelmar::contactsheet
