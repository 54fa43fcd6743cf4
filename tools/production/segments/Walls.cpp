// Two pictures as walls of tiles: the front one shrinks away tile by tile
// from the lower-left corner while its camera rolls, showing the one behind,
// which then bursts apart, hangs scattered in the air and flies off.

#include <cmath>

#include "Pictures.h"
#include "Segment.h"
#include "Transitions.h"

namespace kelmar::production::segments {

namespace {

// Warm interference rings with a soft glow in the middle.
PixelBlock blobbBackPicture() {
    return paint(512, 384, [](double x, double y, double& r, double& g, double& b) {
        const double dx = (x - 0.5) * 1.333, dy = y - 0.5;
        const double d = std::hypot(dx, dy);
        const double rings = 0.5 + 0.5 * std::cos(d * kPi * 18.0 - std::atan2(dy, dx) * 3.0);
        const double glow = std::exp(-d * d * 9.0);
        r = 0.35 + 0.55 * rings * (1.0 - d) + 0.3 * glow;
        g = 0.12 + 0.25 * rings * glow;
        b = 0.25 + 0.35 * (1.0 - rings) * (1.0 - d);
    });
}

// A ringed planet at dusk: a banded teal and amber world under a thin ring,
// lit from the upper left, over a violet sky with stars.
PixelBlock sphereBackPicture() {
    return paint(512, 384, [](double x, double y, double& r, double& g, double& b) {
        const double star = std::pow(std::max(0.0, fractalNoise(x, y, 96, 1, 13) - 0.82) / 0.18, 5.0);
        r = 0.12 + 0.2 * (1.0 - y) + star;
        g = 0.04 + 0.06 * (1.0 - y) + star;
        b = 0.22 + 0.25 * (1.0 - y) + star;
        const double px = (x - 0.5) * 1.333, py = y - 0.52;
        // The ring: an ellipse tipped a little, drawn where it passes in
        // front of the planet or beside it.
        const double rx = px * std::cos(0.25) + py * std::sin(0.25), ry = -px * std::sin(0.25) + py * std::cos(0.25);
        const double ringRadius = std::hypot(rx / 0.46, ry / 0.1);
        const bool onRing = ringRadius > 0.78 && ringRadius < 1.0;
        const double d2 = (px * px + py * py) / (0.28 * 0.28);
        const bool behind = ry < 0.0;
        if (d2 < 1.0 && !(onRing && !behind)) {
            const double nz = std::sqrt(1.0 - d2);
            const double light = std::max(0.0, (-px * 2.2 - py * 2.6) / 0.28 * 0.35 + nz * 0.75);
            const double band = 0.5 + 0.5 * std::sin(py / 0.28 * 9.0 + 1.5 * fractalNoise(x, y * 4.0, 4, 3, 17));
            r = light * (0.25 + 0.7 * band);
            g = light * (0.45 + 0.25 * band);
            b = light * (0.5 - 0.3 * band);
        } else if (onRing) {
            const double stripe = 0.6 + 0.4 * std::sin(ringRadius * 60.0);
            r = 0.85 * stripe;
            g = 0.7 * stripe;
            b = 0.5 * stripe;
        }
    });
}

}  // namespace

Segment walls() {
    return {
        .name = "walls",
        .length = 6 * kBar,
        .music = {.chords = {kFMajor, kGMajor, kAMinor, kAMinor}, .pad = 0.5, .bass = Bass::pulsing, .drums = Drums::full, .arpeggio = 1.0, .lead = 1.0, .level = 1.1},
        .writeMedia = [](MediaFolder& media) {
            return media.writeTga("blobbback.tga", blobbBackPicture()) &&
                   media.writeTga("sphereback.tga", sphereBackPicture());
        },
        .layers = [] {
            return R"(
<layer start="0" end="12">
  <effect id="clearscreen" start="0" end="12"><property color="0,0,0,1"/></effect>
  <effect id="explode" start="0" end="12">
    <property explode="0">
      <keyframe channels="1">
        <key time="0" interp="4" channel="0"/>
        <key time="6.5" interp="4" channel="1"/>
        <key time="7" interp="4" channel="0"/>
        <key time="10" interp="4" channel="1"/>
      </keyframe>
    </property>
    <property zoom="1">
      <keyframe channels="1">
        <key time="0" interp="3" channel="0.93"/>
        <key time="6.5" interp="3" channel="0.86"/>
        <key time="12" interp="3" channel="1.4"/>
      </keyframe>
    </property>
  </effect>
</layer>
<layer start="0" end="5">
  <effect id="imagefx" start="0" end="5">
    <property explode="0">
      <keyframe channels="1">
        <key time="0" interp="4" channel="0"/>
        <key time="1.5" interp="4" channel="1"/>
      </keyframe>
    </property>
    <property rotation="0,0,0">
      <keyframe channels="3">
        <key time="0" interp="3" channel="0,0,0"/>
        <key time="5" interp="3" channel="0,0,10"/>
      </keyframe>
    </property>
    <!-- zoom scales the camera's distance: below 1 the wall overfills the
         screen, enough that its corners stay outside while it rolls -->
    <property zoom="1">
      <keyframe channels="1">
        <key time="0" interp="3" channel="0.8"/>
        <key time="5" interp="3" channel="0.74"/>
      </keyframe>
    </property>
  </effect>
</layer>)" + fadeScreen("0,0,0", 0.0, 1.0, 10.5, 1.5) + "\n";
        },
    };
}

}  // namespace kelmar::production::segments
