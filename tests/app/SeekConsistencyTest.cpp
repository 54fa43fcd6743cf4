// A capture started in the middle of a show shows and sounds what a capture
// from the start shows and sounds at the same times, although items that
// ended before it began left state behind: a view offset and a volume.

#include <gtest/gtest.h>

#include "app/FrameFolder.h"
#include "app/KelmarRun.h"
#include "gfx/image/Jpeg.h"
#include "platform/audio/WavEncoder.h"

namespace kelmar::test {
namespace {

namespace fs = std::filesystem;

constexpr int kFps = 10;
constexpr int kRate = 44100;
constexpr std::size_t kWavHeader = 44;

// Until 1 s a viewport pushes the view back and a volume item turns the
// music to 0.7; both stay after their items end. From 2 s a metaball, a 3D
// effect, draws its textured blob, whose size on screen the offset sets.
void writeProduction(const fs::path& root, const char* zoom) {
    fs::create_directories(root / "media");
    writeFileText(root / "media/zelmo.xml", std::string(R"(<demo length="4"><layer end="4">
      <effect id="clearscreen" end="4"><property color="0,0,0,1"/></effect>
      <effect id="viewport" end="1"><property zoom=")") + zoom + R"("/></effect>
      <effect id="volume" end="1"><property volume="0.7"/></effect>
      <effect id="metaball" start="2" end="4"><property texture="media/blob.jpg"/></effect>
    </layer></demo>)");
    PixelBlock picture{16, 16, std::vector<std::uint32_t>(256)};
    for (std::uint32_t i = 0; i < 256; ++i) picture.pixels[i] = (i / 16 + i) % 2 ? 0xFFE0C040u : 0xFF4060F0u;
    ASSERT_TRUE(writeJpegFile(root / "media/blob.jpg", picture, 95));
    std::vector<float> tone(std::size_t{kRate} * 4 * 2);
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = (i / 2 % 100 < 50) ? 0.25f : -0.25f;
    writeFileBytes(root / "media/zelmo.wav", audio::encodeWav16(tone.data(), tone.size() / 2, 2, kRate));
    writeLoadingPicture(root / "media/loading.jpg");
}

class SeekConsistency : public ::testing::Test {
protected:
    // Captures the production in `show` from `from` to its end into `folder`.
    void capture(const std::string& show, const std::string& folder, const char* from) {
        const ProgramRun run =
            runKelmarIn(work_, {}, {"--media-dir", (work_ / show).string(), "--music", "media/zelmo.wav", "--fps",
                                    std::to_string(kFps), "--capture", (work_ / folder).string(), "--from", from});
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    std::vector<unsigned char> frame(const std::string& folder, long k) {
        return readFileBytes(work_ / folder / frameFileName(k));
    }

    TempDir work_;
};

TEST_F(SeekConsistency, ACaptureFromTheMiddleMatchesTheStraightCaptureFrameForFrameAndInSound) {
    writeProduction(work_ / "show", "3");
    capture("show", "straight", "0");
    capture("show", "middle", "2");

    // Frame k of the later capture is frame 2 s x fps + k of the straight one.
    for (long k = 0; k < 2 * kFps; ++k)
        EXPECT_EQ(frame("middle", k), frame("straight", 2 * kFps + k)) << "frame " << k << " of the later capture";

    const std::vector<unsigned char> straight = readFileBytes(work_ / "straight/soundtrack.wav");
    const std::vector<unsigned char> middle = readFileBytes(work_ / "middle/soundtrack.wav");
    const std::size_t skipped = std::size_t{2} * kRate * 4;  // 2 s of 16-bit stereo
    ASSERT_EQ(straight.size(), middle.size() + skipped);
    EXPECT_TRUE(std::equal(middle.begin() + kWavHeader, middle.end(), straight.begin() + kWavHeader + skipped));
    // Heard: the volume the earlier item left, not the silence sound starts with.
    EXPECT_NE(std::count(middle.begin() + kWavHeader, middle.end(), 0), static_cast<long>(middle.size() - kWavHeader));
}

TEST_F(SeekConsistency, TheOffsetAnEndedItemLeftChangesWhatIsDrawnLater) {
    // Without this the test above could pass with an offset nobody sees.
    writeProduction(work_ / "pushed", "3");
    writeProduction(work_ / "plain", "0");
    capture("pushed", "pushed-frames", "2");
    capture("plain", "plain-frames", "2");
    EXPECT_NE(frame("pushed-frames", 5), frame("plain-frames", 5));
}

}  // namespace
}  // namespace kelmar::test
