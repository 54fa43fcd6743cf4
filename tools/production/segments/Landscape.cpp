// A sunset over the sea seen through a wandering ripple, then a flight up a
// winding valley at dusk: a landscape built from a height map of our own,
// under a sky box, its far hills fading into the warm haze; titles in the
// show's own font.

#include <algorithm>
#include <cmath>

#include "Pictures.h"
#include "Segment.h"
#include "TitleFont.h"
#include "Transitions.h"

namespace kelmar::production::segments {

namespace {

double smoothstep(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// A violet sky over a warm horizon, the sun low over a dark sea that
// mirrors it in streaks.
PixelBlock sunsetPicture() {
    return paint(512, 512, [](double x, double y, double& r, double& g, double& b) {
        const double horizon = 0.58;
        const double sun = std::hypot((x - 0.5) * 1.2, y - 0.47);
        if (y < horizon) {
            const double t = y / horizon;  // 0 at the top, 1 at the horizon
            r = 0.25 + 0.75 * t * t;
            g = 0.12 + 0.45 * t * t * t;
            b = 0.40 - 0.15 * t;
            const double glow = std::exp(-sun * sun * 30.0);
            r += 0.6 * glow;
            g += 0.5 * glow;
            b += 0.3 * glow;
            if (sun < 0.07) r = 1.0, g = 0.92, b = 0.7;
        } else {
            const double depth = (y - horizon) / (1.0 - horizon);
            const double streak = 0.5 + 0.5 * std::sin((y - horizon) * 260.0 / (0.2 + depth));
            const double mirror = std::exp(-std::pow((x - 0.5) * (6.0 - 4.0 * depth), 2.0)) * streak;
            r = 0.10 + 0.12 * (1.0 - depth) + 0.85 * mirror * (1.0 - depth * 0.6);
            g = 0.06 + 0.05 * (1.0 - depth) + 0.55 * mirror * (1.0 - depth * 0.6);
            b = 0.18 + 0.10 * depth + 0.25 * mirror;
        }
    });
}

// A valley winding from the near edge (the last picture rows) to the far
// one, between ridged hills; brightness is height.
PixelBlock valleyHeights() {
    return paint(256, 256, [](double x, double y, double& r, double& g, double& b) {
        const double centre = 0.5 + 0.07 * std::sin(4.0 * kPi * y);
        const double walls = smoothstep(0.04, 0.32, std::fabs(x - centre));
        const double ridged = 1.0 - std::fabs(2.0 * fractalNoise(x, y, 4, 5, 71) - 1.0);
        const double rough = fractalNoise(x, y, 8, 4, 72);
        r = g = b = 0.05 + 0.12 * rough + walls * (0.3 + 0.55 * ridged * ridged);
    });
}

// Grass and earth with a few stones, seamless so it can repeat.
PixelBlock meadowPicture() {
    return paint(256, 256, [](double x, double y, double& r, double& g, double& b) {
        const double patch = fractalNoise(x, y, 4, 4, 81);
        const double fine = fractalNoise(x, y, 32, 2, 82);
        const double stone = smoothstep(0.72, 0.78, fractalNoise(x, y, 16, 2, 83));
        r = 0.45 + 0.3 * patch + 0.1 * fine;
        g = 0.55 + 0.2 * patch + 0.15 * fine;
        b = 0.25 + 0.1 * fine;
        r += (0.75 - r) * stone;
        g += (0.72 - g) * stone;
        b += (0.68 - b) * stone;
    });
}

// The haze at the horizon, which the fog shares.
constexpr double kHaze[3] = {0.93, 0.68, 0.55};

// A side of the sky box: deep dusk at the top, the haze from the horizon
// (the middle) down. Every side alike, so the edges meet.
PixelBlock skySide() {
    return paint(256, 256, [](double, double y, double& r, double& g, double& b) {
        const double t = smoothstep(0.0, 0.5, y);
        r = 0.16 + (kHaze[0] - 0.16) * t * t;
        g = 0.16 + (kHaze[1] - 0.16) * t * t * t;
        b = 0.42 + (kHaze[2] - 0.42) * t;
    });
}

// Overhead: the dusk colour with a few thin clouds, fading out towards the
// edges where the sides begin.
PixelBlock skyTop() {
    return paint(256, 256, [](double x, double y, double& r, double& g, double& b) {
        const double edge = 1.0 - smoothstep(0.25, 0.5, std::max(std::fabs(x - 0.5), std::fabs(y - 0.5)));
        const double cloud = smoothstep(0.55, 0.75, fractalNoise(x, y, 4, 5, 91)) * edge;
        r = 0.16 + 0.35 * cloud;
        g = 0.16 + 0.25 * cloud;
        b = 0.42 + 0.2 * cloud;
    });
}

PixelBlock skyBottom() {
    return paint(64, 64, [](double, double, double& r, double& g, double& b) {
        r = kHaze[0];
        g = kHaze[1];
        b = kHaze[2];
    });
}

}  // namespace

Segment landscape() {
    return {
        .name = "landscape",
        .length = 8 * kBar,
        .music = {.chords = {kCMajor, kGMajor, kAMinor, kFMajor}, .pad = 0.8, .bass = Bass::pulsing, .drums = Drums::halfTime, .arpeggio = 0.5, .lead = 0.6, .level = 0.55},
        .writeMedia = [](MediaFolder& media) {
            return writeTitleFont(media) && media.writeJpeg("sunset.jpg", sunsetPicture()) &&
                   media.writeTga("valley.tga", valleyHeights()) && media.writeJpeg("meadow.jpg", meadowPicture()) &&
                   media.writeJpeg("sky/side.jpg", skySide()) && media.writeJpeg("sky/top.jpg", skyTop()) &&
                   media.writeJpeg("sky/bottom.jpg", skyBottom());
        },
        .layers = [] {
            return R"(
<!-- through black across the cut -->)" + fadeThrough("0,0,0", -1.0, 2.0) + R"(
<layer start="0" end="7">
  <effect id="imagedistort" start="0" end="7">
    <property imagefile="media/sunset.jpg"/>
    <property speed="0.6"/>
  </effect>)" + titleEffects("OVER THE SEA", 1.0, 6.5, 1.2, "1,0.85,0.6") +
                   R"(
</layer>
<layer start="7" end="16">
  <effect id="terrainfx" start="0" end="9">
    <property heightmap="media/valley.tga"/>
    <property texturemap="media/meadow.jpg"/>
    <property stride="12"/>
    <property tile="24"/>
    <property maxheight="2.4"/>
    <property fieldofview="60"/>
    <property cameraposition="-174,190,-1300">
      <keyframe channels="3">
        <key time="0" channel="-174,190,-1300"/>
        <key time="4.5" channel="202,170,-300"/>
        <key time="9" channel="-56,200,700"/>
      </keyframe>
    </property>
    <property camerarotation="10,15,0">
      <keyframe channels="3">
        <key time="0" channel="8,18,0"/>
        <key time="4.5" channel="6,2,0"/>
        <key time="9" channel="9,-14,0"/>
      </keyframe>
    </property>
    <property usefog="1"/>
    <property fogcolor="0.93,0.68,0.55,1"/>
    <property fogmindist="150"/>
    <property fogmaxdist="2600"/>
    <property skyboxleft="media/sky/side.jpg"/>
    <property skyboxright="media/sky/side.jpg"/>
    <property skyboxfront="media/sky/side.jpg"/>
    <property skyboxback="media/sky/side.jpg"/>
    <property skyboxup="media/sky/top.jpg"/>
    <property skyboxdown="media/sky/bottom.jpg"/>
  </effect>)" + titleEffects("A LAND OF OUR OWN", 1.5, 6.5, -2.2, "1,0.95,0.85") +
                   R"(
</layer>
<!-- a white flash from the sea to the land -->)" + fadeThrough("1,1,1", 6.5, 1.0) + "\n";
        },
    };
}

}  // namespace kelmar::production::segments
