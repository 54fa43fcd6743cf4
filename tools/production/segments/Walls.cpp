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

// A lit blue sphere over a cool gradient with faint grid lines.
PixelBlock sphereBackPicture() {
    return paint(512, 384, [](double x, double y, double& r, double& g, double& b) {
        const double grid = (std::fmod(x * 16.0, 1.0) < 0.04 || std::fmod(y * 12.0, 1.0) < 0.05) ? 0.12 : 0.0;
        r = 0.02 + grid;
        g = 0.08 + 0.25 * y + grid;
        b = 0.2 + 0.4 * y + grid;
        const double dx = (x - 0.5) * 1.333 / 0.3, dy = (y - 0.5) / 0.3;
        const double d2 = dx * dx + dy * dy;
        if (d2 < 1.0) {
            const double nz = std::sqrt(1.0 - d2);
            const double light = std::max(0.0, (-dx * 0.5 - dy * 0.6 + nz * 0.62));
            const double highlight = std::pow(light, 24.0);
            r = 0.1 + 0.2 * light + highlight;
            g = 0.3 + 0.4 * light + highlight;
            b = 0.5 + 0.5 * light + highlight;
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
