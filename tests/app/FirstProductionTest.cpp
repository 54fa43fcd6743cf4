// The example production in examples/first-production plays as the README
// shows it: captured from its folder with nothing said on standard error, its
// tune heard, and every picture and line of text on screen while its script
// shows them. The colours expected are worked out from the script's values
// and from the example's own picture files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>

#include "app/KelmarRun.h"
#include "effects/builtin/textwriter/FontScript.h"
#include "gfx/image/Jpeg.h"
#include "gfx/image/PngReader.h"
#include "gfx/image/Tga.h"
#include "support/Patterns.h"
#include "support/TestSupport.h"

namespace kelmar::test {
namespace {

namespace fs = std::filesystem;

const fs::path kExample = sourceDir() / "examples/first-production";
constexpr int kFps = 2;  // as the README captures it

struct Rgb {
    int r = 0, g = 0, b = 0;
};

Rgb rgbOf(std::uint32_t pixel) {
    return {static_cast<int>(pixel >> 16 & 0xFF), static_cast<int>(pixel >> 8 & 0xFF), static_cast<int>(pixel & 0xFF)};
}

Rgb added(Rgb a, Rgb b) { return {std::min(255, a.r + b.r), std::min(255, a.g + b.g), std::min(255, a.b + b.b)}; }

// Script colours (0 ... 1) as 8-bit values.
Rgb scriptColour(double r, double g, double b) {
    return {static_cast<int>(r * 255), static_cast<int>(g * 255), static_cast<int>(b * 255)};
}

bool near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string text(Rgb c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

PixelBlock examplePicture(const std::string& name) {
    const std::vector<unsigned char> bytes = readFileBytes(kExample / "media" / name);
    DecodeResult decoded = name.ends_with(".tga") ? decodeTga(bytes) : decodeJpeg(bytes);
    EXPECT_TRUE(decoded.ok()) << name << ": " << decoded.error;
    return std::move(decoded.picture);
}

// A rectangle on the 640 x 480 screen, in pixels.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// Where a line of the text writer lands on screen with its default camera
// (10 units in front of the text, 50 degrees of view, aspect 1.3333): the
// line is centred on `y`, each cell 28 units high from -14, as wide as the
// advances of its characters, all times `scale`.
Box textBox(const std::string& line, double y, double scale) {
    const std::string script = [] {
        std::ifstream in(kExample / "media/titlefont.xml");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    FontScript font;
    LoadProblems problems("titlefont.xml");
    EXPECT_TRUE(readFontScript(script, font, problems));
    double advances = 0.0;
    for (char c : line) advances += font.advance(static_cast<unsigned char>(c));
    const double halfHeight = 10.0 * std::tan(25.0 * std::acos(-1.0) / 180.0);  // world units at the text
    const double halfWidth = halfHeight * 1.3333;
    const auto screenX = [&](double x) { return static_cast<int>(std::lround(320.0 + x / halfWidth * 320.0)); };
    const auto screenY = [&](double v) { return static_cast<int>(std::lround(240.0 - v / halfHeight * 240.0)); };
    return {screenX(-advances * scale / 2), screenY(y + 14 * scale), screenX(advances * scale / 2),
            screenY(y - 14 * scale)};
}

class FirstProduction : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        work_ = new TempDir;
        run_ = new ProgramRun(runKelmarIn(*work_, {}, {"--media-dir", kExample.string(), "--capture",
                                                        (*work_ / "frames").string(), "--fps", std::to_string(kFps)}));
    }
    static void TearDownTestSuite() {
        delete run_;
        delete work_;
    }

    // The frame drawn at `seconds` into the show.
    static PixelBlock frameAt(double seconds) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06ld.png", std::lround(seconds * kFps));
        PixelBlock frame = readPngFile(*work_ / "frames" / name);
        EXPECT_EQ(frame.width, 640u) << name;
        return frame;
    }

    // Checks that the pixels at `points` of `picture`, drawn 1:1 with its
    // top-left corner at (left, top), show as `expected` makes them.
    static void expectPicture(const PixelBlock& frame, const PixelBlock& picture, int left, int top,
                              const std::vector<std::pair<int, int>>& points,
                              const std::function<Rgb(Rgb)>& expected) {
        for (const auto& [x, y] : points) {
            const Rgb want = expected(rgbOf(picture.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y))));
            const Rgb got = rgbOf(frame.at(static_cast<std::uint32_t>(left + x), static_cast<std::uint32_t>(top + y)));
            EXPECT_TRUE(near(got, want, 6)) << "picture pixel " << x << "," << y << ": " << text(got) << " instead of "
                                            << text(want);
        }
    }

    // Checks that `box` holds the ink of a text line added in `ink` over
    // what `under` gives for each screen pixel, and that a band around it
    // holds none: the text is there, where the script puts it. A line holds
    // some thousands of such pixels; `minimumInk` is about half of them.
    static void expectText(const PixelBlock& frame, const Box& box, Rgb ink, const std::function<Rgb(int, int)>& under,
                           int minimumInk) {
        constexpr int kMargin = 16;
        int inside = 0, outside = 0;
        for (int y = std::max(0, box.top - kMargin); y < std::min(480, box.bottom + kMargin); ++y)
            for (int x = std::max(0, box.left - kMargin); x < std::min(640, box.right + kMargin); ++x) {
                const Rgb pixel = rgbOf(frame.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)));
                if (!near(pixel, added(under(x, y), ink), 8)) continue;
                (box.contains(x, y) ? inside : outside) += 1;
            }
        EXPECT_GE(inside, minimumInk) << "ink pixels in " << box.left << "," << box.top << " ... " << box.right << ","
                                      << box.bottom;
        EXPECT_EQ(outside, 0) << "ink pixels around the text";
    }

    static TempDir* work_;
    static ProgramRun* run_;
};

TempDir* FirstProduction::work_ = nullptr;
ProgramRun* FirstProduction::run_ = nullptr;

TEST_F(FirstProduction, PlaysWithoutAWord) {
    EXPECT_EQ(run_->exitCode, 0);
    EXPECT_EQ(run_->err, "");
    // 16 s at two frames a second.
    EXPECT_TRUE(fs::exists(*work_ / "frames/frame_000031.png"));
    EXPECT_FALSE(fs::exists(*work_ / "frames/frame_000032.png"));
}

TEST_F(FirstProduction, TheTuneIsHeardAsTheVolumeEffectSetsIt) {
    const std::vector<unsigned char> wav = readFileBytes(*work_ / "frames/soundtrack.wav");
    ASSERT_GT(wav.size(), 44u);
    // 16-bit stereo at 44100 Hz after the 44-byte header.
    const auto level = [&](double from, double to) {
        const std::size_t first = 44 + static_cast<std::size_t>(from * 44100) * 4;
        const std::size_t last = std::min(wav.size(), 44 + static_cast<std::size_t>(to * 44100) * 4);
        double sum = 0.0;
        std::size_t count = 0;
        for (std::size_t i = first; i + 1 < last; i += 2, ++count) {
            const auto sample = static_cast<std::int16_t>(wav[i] | wav[i + 1] << 8);
            sum += static_cast<double>(sample) * sample;
        }
        return count ? std::sqrt(sum / static_cast<double>(count)) / 32768.0 : 0.0;
    };
    // Every half second while the script holds the volume at 1 is well
    // above silence (0.02 is 34 dB below full scale).
    for (double t = 1.0; t < 14.0; t += 0.5) EXPECT_GT(level(t, t + 0.5), 0.02) << "at " << t << " s";
    // The script fades it out over the last two seconds.
    EXPECT_LT(level(15.5, 16.0), level(8.0, 8.5) / 10.0);
}

TEST_F(FirstProduction, TheTitleOverTheSkyPicture) {
    // At 4 s: media/sky.jpg at full colour over the whole screen, and
    // "FIRST PRODUCTION" at y 2.6, scale 0.03, in 1,0.95,0.8.
    const PixelBlock frame = frameAt(4.0);
    const PixelBlock sky = examplePicture("sky.jpg");
    ASSERT_EQ(sky.width, 640u);
    // The sun, the hills, the sky at the top and near the horizon.
    expectPicture(frame, sky, 0, 0, {{320, 264}, {60, 460}, {600, 450}, {40, 30}, {600, 300}}, [](Rgb c) { return c; });
    expectText(frame, textBox("FIRST PRODUCTION", 2.6, 0.03), scriptColour(1, 0.95, 0.8),
               [&](int x, int y) { return rgbOf(sky.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y))); },
               1800);
}

TEST_F(FirstProduction, TheBadgeAndItsLine) {
    // At 9 s the badge has spun in: media/badge.tga added 1:1 over the
    // clear colour 0.05,0.05,0.12 into destrect 192,128,448,384 (y up from
    // the screen's foot), so its top-left pixel is row 96, column 192 of the
    // frame; "MADE WITH KELMAR" at y -3.4, scale 0.025, in 0.6,0.9,1.
    const PixelBlock frame = frameAt(9.0);
    const Rgb background = rgbOf(frame.at(20, 20));
    EXPECT_TRUE(near(background, scriptColour(0.05, 0.05, 0.12), 1)) << text(background);
    const PixelBlock badge = examplePicture("badge.tga");
    ASSERT_EQ(badge.width, 256u);
    // The diamond, the disc, the ring, a corner, the lettering.
    expectPicture(frame, badge, 192, 96, {{128, 128}, {128, 60}, {128, 33}, {10, 10}, {120, 190}},
                  [&](Rgb c) { return added(background, c); });
    expectText(frame, textBox("MADE WITH KELMAR", -3.4, 0.025), scriptColour(0.6, 0.9, 1),
               [&](int, int) { return background; }, 1100);
}

TEST_F(FirstProduction, TheRippleAndTheEnd) {
    // At 13 s: media/waves.jpg through the ripple fills the screen with its
    // colours, rings between magenta and cyan; "THE END" in white, scale
    // 0.04, over it.
    const PixelBlock frame = frameAt(13.0);
    const PixelBlock waves = examplePicture("waves.jpg");
    Rgb magenta{0, 0, 0}, cyan{255, 255, 255};
    for (std::uint32_t pixel : waves.pixels) {
        const Rgb c = rgbOf(pixel);
        if (c.r > magenta.r) magenta = c;
        if (c.r < cyan.r) cyan = c;
    }
    const Box end = textBox("THE END", 0.0, 0.04);
    // Distance of a colour from the line between the two ring colours.
    const auto offTheRings = [&](Rgb c) {
        const double d[3] = {double(cyan.r - magenta.r), double(cyan.g - magenta.g), double(cyan.b - magenta.b)};
        const double p[3] = {double(c.r - magenta.r), double(c.g - magenta.g), double(c.b - magenta.b)};
        const double along = std::clamp((p[0] * d[0] + p[1] * d[1] + p[2] * d[2]) / (d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), 0.0, 1.0);
        return std::hypot(p[0] - along * d[0], p[1] - along * d[1], p[2] - along * d[2]);
    };
    int pixels = 0, onRings = 0, nearMagenta = 0, nearCyan = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            if (Box{end.left - 16, end.top - 16, end.right + 16, end.bottom + 16}.contains(x, y)) continue;
            const Rgb c = rgbOf(frame.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)));
            ++pixels;
            onRings += offTheRings(c) < 20.0;
            nearMagenta += near(c, magenta, 30);
            nearCyan += near(c, cyan, 30);
        }
    EXPECT_GT(onRings, pixels * 99 / 100);
    EXPECT_GT(nearMagenta, pixels / 10);
    EXPECT_GT(nearCyan, pixels / 10);
    expectText(frame, end, {255, 255, 255}, [](int, int) { return Rgb{}; }, 1700);
}

// The example without its volume effect: the music is silent, and the player
// says why.
TEST(FirstProductionWithoutVolume, SaysTheMusicStaysSilent) {
    TempDir work;
    fs::copy(kExample, work / "show", fs::copy_options::recursive);
    const fs::path script = work / "show/media/zelmo.xml";
    const std::string text = [&] {
        std::ifstream in(script);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    const std::string silent = replaceAll(text, R"(<effect id="volume"[\s\S]*?</effect>)", "");
    ASSERT_NE(silent, text);
    writeFileText(script, silent);

    const ProgramRun run = runKelmarIn(work, {}, {"--media-dir", (work / "show").string(), "--capture",
                                                  (work / "frames").string(), "--fps", "2", "--to", "2"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "media/zelmo.xml: no volume effect in the script: the music stays silent\n");
    const std::vector<unsigned char> wav = readFileBytes(work / "frames/soundtrack.wav");
    ASSERT_GT(wav.size(), 44u);
    EXPECT_TRUE(std::all_of(wav.begin() + 44, wav.end(), [](unsigned char b) { return b == 0; }));

    // Without its music (a production may leave it out) only that is said.
    fs::remove(work / "show/media/zelmo.mp3");
    const ProgramRun quiet = runKelmarIn(work, {}, {"--media-dir", (work / "show").string(), "--capture",
                                                    (work / "frames").string(), "--fps", "2", "--to", "2"});
    EXPECT_EQ(quiet.err.find("volume"), std::string::npos) << quiet.err;
}

// The media in the folder are what the generator makes, so a change to
// either shows here: remake them with the generator (see the folder's
// README) rather than by hand.
TEST(FirstProductionMedia, AreWhatTheGeneratorMakes) {
    TempDir work;
    const ProgramRun run = runProgram(
        buildDir() / "tools/first-production/kelmar-make-first-production", {(work / "out").string()},
        work);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Written by our own encoders: the same bytes.
    for (const char* name : {"badge.tga", "titlefont.tga", "titlefont.xml"})
        EXPECT_EQ(readFileBytes(work / "out/media" / name), readFileBytes(kExample / "media" / name)) << name;
    // Written through libjpeg and LAME, whose releases may differ a little.
    for (const char* name : {"sky.jpg", "waves.jpg", "loading.jpg", "zelmo.mp3"})
        EXPECT_NEAR(static_cast<double>(fs::file_size(work / "out/media" / name)),
                    static_cast<double>(fs::file_size(kExample / "media" / name)),
                    0.05 * static_cast<double>(fs::file_size(kExample / "media" / name)))
            << name;
}

}  // namespace
}  // namespace kelmar::test
