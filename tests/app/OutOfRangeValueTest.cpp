// A script value outside what its property means costs one line when the
// player loads the show, and the show plays with the value as given: a
// blend mode the image does not name still draws nothing, as it always did.

#include <gtest/gtest.h>

#include "app/KelmarRun.h"
#include "gfx/image/PngReader.h"

namespace kelmar::test {
namespace {

namespace fs = std::filesystem;

TEST(OutOfRangeValue, CostsOneLineAtLoadAndPlaysAsGiven) {
    const struct {
        const char* properties;  // of a white picture drawn over black
        const char* said;
        std::uint32_t centre;    // red, green and blue of the frame's centre
    } cases[] = {
        {R"(<property color="1,1,1,1"/><property blend="3"/>)", "", 255},
        {R"(<property color="1,1,1,1"/><property blend="7"/>)",
         "media/zelmo.xml:2: image \"blend\" is 7, outside 0 opaque, 1 add, 2 darken, 3 alpha; it is used as given\n",
         0},
        // The colour packs as it always did: alpha 4 x 255 = 0x3FC keeps its
        // low byte, 252, so white over black by 252 / 255.
        {R"(<property color="1,1,1,4"/><property blend="3"/>)",
         "media/zelmo.xml:2: image \"color\" is 4, outside 0 to 1; it is used as given\n", 252},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.properties);
        TempDir work;
        const fs::path show = work / "show";
        writeFileText(show / "media/zelmo.xml",
                      std::string("<demo length=\"1\"><layer end=\"1\"><effect id=\"clearscreen\" end=\"1\">"
                                  "<property color=\"0,0,0,1\"/></effect>\n"
                                  "<effect id=\"image\" end=\"1\"><property filename=\"media/white.jpg\"/>") +
                          c.properties + "</effect></layer></demo>");
        ASSERT_TRUE(writeJpegFile(show / "media/white.jpg",
                                  PixelBlock{8, 8, std::vector<std::uint32_t>(64, 0xFFFFFFFF)}, 95));
        writeLoadingPicture(show / "media/loading.jpg");

        const ProgramRun run = runKelmarIn(work, {"SDL_AUDIODRIVER=dummy"},
                                           {"--media-dir", show.string(), "--music", "", "--capture",
                                            (work / "out").string(), "--fps", "2", "--to", "0.5", "--size", "160x120"});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, c.said);
        const PixelBlock frame = readPngFile(work / "out/frame_000000.png");
        ASSERT_EQ(frame.width, 160u);
        const std::uint32_t p = frame.at(80, 60);
        for (const int shift : {16, 8, 0}) EXPECT_NEAR(static_cast<int>((p >> shift) & 0xFF), c.centre, 2) << shift;
    }
}

}  // namespace
}  // namespace kelmar::test
