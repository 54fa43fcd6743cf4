// Writes the media of the example production examples/first-production: the
// pictures, the font and the tune its hand-written script (media/zelmo.xml,
// left alone here) names. Run it from the checkout to remake them:
//
//   build/tools/first-production/kelmar-make-first-production examples/first-production
//
// Everything is drawn and synthesised here, so the example needs nothing
// from elsewhere.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <utility>
#include <vector>

#include "MediaFolder.h"
#include "Pictures.h"
#include "PixelFont.h"
#include "Soundtrack.h"
#include "TitleFont.h"

namespace fs = std::filesystem;
using namespace kelmar;
using namespace kelmar::production;

namespace {

// The picture behind the title: an evening sky over dark hills with a flat
// yellow sun, 640 x 480 like the screen, so it shows pixel for pixel.
PixelBlock skyPicture() {
    return paint(640, 480, [](double x, double y, double& r, double& g, double& b) {
        const double horizon = 0.72;
        const double hills = horizon + 0.05 * std::sin(x * 9.0) + 0.03 * std::sin(x * 23.0 + 1.0);
        if (y > hills) {  // the hills, one dark colour
            r = 0.18, g = 0.10, b = 0.25;
            return;
        }
        const double sun = std::hypot((x - 0.5) * 640.0 / 480.0, y - 0.55);
        if (sun < 0.1) {  // the sun, one flat colour
            r = 1.0, g = 0.85, b = 0.35;
            return;
        }
        const double h = std::clamp(y / horizon, 0.0, 1.0);  // 0 at the top, 1 at the horizon
        r = 0.10 + 0.85 * h * h;
        g = 0.15 + 0.40 * h * h;
        b = 0.45 - 0.20 * h;
    });
}

// A badge of flat colours on black, which a run-length-encoded TGA stores in
// a few bytes a row: a teal disc, a white ring, a red diamond and the word
// "TGA". Black adds nothing when the script draws it with blend 1.
PixelBlock badgePicture() {
    PixelBlock p = paint(256, 256, [](double x, double y, double& r, double& g, double& b) {
        const double dx = x - 0.5, dy = y - 0.5;
        const double radius = std::hypot(dx, dy);
        if (std::abs(dx) + std::abs(dy) < 0.16) {
            r = 0.85, g = 0.15, b = 0.15;
        } else if (radius < 0.34) {
            r = 0.0, g = 0.55, b = 0.55;
        } else if (radius < 0.40) {
            r = 0.9, g = 0.9, b = 0.9;
        } else if (radius < 0.46) {
            r = 0.0, g = 0.55, b = 0.55;
        } else {
            r = g = b = 0.0;
        }
    });
    centredText(p, "TGA", 176, 4, packPixel(230, 230, 230));
    return p;
}

// Soft rings of magenta and cyan, for the ripple at the end.
PixelBlock wavesPicture() {
    return paint(512, 512, [](double x, double y, double& r, double& g, double& b) {
        const double w = 0.5 + 0.5 * std::sin(std::hypot(x - 0.5, y - 0.5) * 2.0 * kPi * 6.0);
        r = 0.85 + (0.20 - 0.85) * w;
        g = 0.20 + (0.75 - 0.20) * w;
        b = 0.60 + (0.85 - 0.60) * w;
    });
}

// The tune: three sections that follow the script's three parts (0 to 6 s,
// 6 to 12 s, 12 to 16 s), at 120 beats a minute.
std::vector<float> tune() {
    const auto part = [](const char* name, double length, Section music) {
        Segment segment;
        segment.name = name;
        segment.length = length;
        segment.music = std::move(music);
        return segment;
    };
    const std::vector<Segment> parts = {
        part("title", 3 * kBar, {.pad = 1.0, .bells = 0.8}),
        part("badge", 3 * kBar,
             {.chords = {kFMajor, kCMajor, kGMajor}, .bass = Bass::pulsing, .drums = Drums::full, .arpeggio = 0.8}),
        part("ripple", 2 * kBar, {.chords = {kAMinor}, .arpeggio = 0.5, .ending = true}),
    };
    return synthesiseSoundtrack(parts);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: kelmar-make-first-production FOLDER   (writes FOLDER/media/...)\n", stderr);
        return 2;
    }
    const fs::path out = fs::path(argv[1]) / "media";
    std::error_code ec;
    fs::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "kelmar-make-first-production: %s: %s\n", out.string().c_str(), ec.message().c_str());
        return 1;
    }
    MediaFolder media(out);
    const std::vector<std::uint8_t> mp3 = encodeMp3(tune(), kSoundtrackRate);
    const bool ok = media.writeJpeg("loading.jpg", loadingPicture(), 85) && media.writeJpeg("sky.jpg", skyPicture(), 90) &&
                    media.writeTga("badge.tga", badgePicture()) && media.writeJpeg("waves.jpg", wavesPicture(), 85) &&
                    writeTitleFont(media) && media.writeBytes("zelmo.mp3", mp3);
    return ok ? 0 : 1;
}
