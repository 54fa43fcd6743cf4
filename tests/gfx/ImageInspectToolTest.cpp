// The picture summaries of the kelmar-inspect tool, run as a program the way
// scripts and users run it.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "gfx/image/Jpeg.h"
#include "gfx/image/Tga.h"
#include "image_libjpeg_reference.h"
#include "io/rar/Crc32.h"
#include "support/TestSupport.h"

namespace kelmar {
namespace {

// The tool's path is fixed once, when the suite loads.
const std::filesystem::path kTool = test::inspectTool();

// Runs the tool with these arguments in the given directory and returns its exit code, standard
// output and standard error.
test::ProgramRun runTool(const test::TempDir& dir, const std::vector<std::string>& args) {
    return test::runProgram(kTool, args, dir);
}

// The build makes the tool before this suite.
#define REQUIRE_TOOL() ASSERT_TRUE(std::filesystem::exists(kTool)) << kTool << " is not built"

// On success the tool prints a single JSON line of kind, width, height and CRC, and writes nothing
// to standard error.
TEST(InspectTool, SummarisesATgaWithTheCrcOfItsPixels) {
    REQUIRE_TOOL();
    test::TempDir dir;
    // The 2x2 two-packet picture; the CRC-32 of its pixels FF060504 FF090807
    // FF030201 FF030201 written little-endian is 1ff2fad2.
    test::writeFileBytes(dir / "pic.TGA", {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0,
                                           0x81, 1, 2, 3, 0x01, 4, 5, 6, 7, 8, 9});
    const test::ProgramRun run = runTool(dir, {(dir / "pic.TGA").string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "{\"kind\":\"tga\",\"width\":2,\"height\":2,\"crc32\":\"1ff2fad2\"}\n");
    EXPECT_EQ(run.err, "");
}

TEST(InspectTool, SummarisesAJpeg) {
    REQUIRE_TOOL();
    test::TempDir dir;
    // A 35 x 19 RGB picture whose bytes step by 7 and wrap at 256.
    std::vector<std::uint8_t> rgb(35 * 19 * 3, 0);
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(i * 7);
    const std::vector<std::uint8_t> file = test::libjpegEncode(35, 19, 3, rgb, 80);
    test::writeFileBytes(dir / "pic.jpg", file);
    const DecodeResult decoded = decodeJpeg(file);
    ASSERT_TRUE(decoded.ok());
    char crc[9];
    // The expected CRC covers the in-process decoder's pixels at 4 bytes each, so the tool must
    // decode to the same pixels; eight hex digits and the terminator fill the 9 chars.
    std::snprintf(crc, sizeof crc, "%08x", crc32(decoded.picture.pixels.data(), decoded.picture.pixels.size() * 4));

    const test::ProgramRun run = runTool(dir, {(dir / "pic.jpg").string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, std::string("{\"kind\":\"jpeg\",\"width\":35,\"height\":19,\"crc32\":\"") + crc + "\"}\n");
}

// Each failure exits with 2, leaves standard output empty, and writes one line naming the cause.
TEST(InspectTool, FailuresAreOneLineOnStandardErrorAndExitCode2) {
    REQUIRE_TOOL();
    test::TempDir dir;
    const PixelBlock picture{16, 16, std::vector<std::uint32_t>(256, 0xFF336699)};
    std::vector<std::uint8_t> cut = encodeJpeg(picture, 50);
    // Half the encoded bytes, so the decoder runs out of data before the picture ends.
    cut.resize(cut.size() / 2);
    test::writeFileBytes(dir / "cut.jpg", cut);
    std::vector<std::uint8_t> wrongKind = encodeTga(picture);
    // Setting byte 2 of the header to 2 makes the tool refuse the file as TGA image type 2.
    wrongKind[2] = 2;
    test::writeFileBytes(dir / "plain.tga", wrongKind);
    test::writeFileText(dir / "notes.txt", "hello");

    const struct {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{(dir / "cut.jpg").string()}, "cut.jpg: Premature end"},
        {{(dir / "plain.tga").string()}, "plain.tga: TGA image type 2"},
        {{(dir / "missing.jpg").string()}, "missing.jpg"},
        {{(dir / "notes.txt").string()}, "notes.txt: not a kind of media"},
        {{}, "usage"},
        {{"a.jpg", "b.jpg"}, "usage"},
    };
    for (const auto& c : cases) {
        const test::ProgramRun run = runTool(dir, c.args);
        EXPECT_EQ(run.exitCode, 2) << c.mentions;
        EXPECT_EQ(run.out, "") << c.mentions;
        EXPECT_NE(run.err.find(c.mentions), std::string::npos) << run.err;
        // The first newline is the last character only when standard error holds exactly one line,
        // ending in a newline.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    }
}

}  // namespace
}  // namespace kelmar
