// The title over slowly turning plasma, ending in a white flash.

#include <cmath>

#include "Pictures.h"
#include "Segment.h"
#include "Transitions.h"

namespace kelmar::production::segments {

namespace {

// Soft colour waves.
PixelBlock plasmaPicture() {
    // Waves of whole periods across the picture, so that it tiles when
    // scrolled; coloured from deep blue through violet and rose to amber,
    // every channel kept below full so that nothing clips when lit.
    return paint(512, 512, [](double x, double y, double& r, double& g, double& b) {
        const double turn = 2.0 * kPi;
        const double v = std::sin(turn * 2.0 * x) + std::sin(turn * (x + 2.0 * y) + 1.0) +
                         0.7 * std::sin(turn * (3.0 * x - y) + 2.0) + 0.5 * std::cos(turn * 3.0 * y) +
                         0.6 * (fractalNoise(x, y, 4, 3, 3) - 0.5);
        const double w = 0.5 + 0.5 * std::sin(v * kPi * 0.45);  // 0 .. 1
        r = 0.10 + 0.62 * std::pow(w, 1.4);
        g = 0.05 + 0.22 * w * w + 0.25 * std::pow(w, 6.0);
        b = 0.28 + 0.40 * std::sin(w * kPi * 0.85);
    });
}

PixelBlock titlePicture() {
    PixelBlock p = paint(512, 256, [](double x, double y, double& r, double& g, double& b) {
        // Dark at every edge: the picture is added over the plasma, and a
        // lit edge would show its rectangle.
        const double glow = std::exp(-std::pow((y - 0.5) * 4.0, 2.0)) * std::pow(std::sin(x * kPi), 1.5);
        r = 0.25 * glow;
        g = 0.10 * glow;
        b = 0.45 * glow;
    });
    centredText(p, "KELMAR", 93, 12, packPixel(255, 230, 160));
    return p;
}

}  // namespace

Segment opening() {
    return {
        .name = "opening",
        .length = 6 * kBar,
        .music = {.pad = 1.0, .bells = 0.4, .lead = 0.6, .level = 0.5},
        .writeMedia = [](MediaFolder& media) {
            return media.writeJpeg("plasma.jpg", plasmaPicture()) && media.writeJpeg("title.jpg", titlePicture());
        },
        .layers = [] {
            return R"(
<layer start="0" end="12">
  <effect id="image" start="0" end="12">
    <property filename="media/plasma.jpg"/>
    <property scale="1.3,1.3,1"/>
    <property color="0,0,0,1">
      <keyframe channels="4">
        <key time="0" interp="3" channel="0,0,0,1"/>
        <key time="2.5" interp="3" channel="1,1,1,1"/>
      </keyframe>
    </property>
    <property rotation="0,0,0">
      <keyframe channels="3">
        <key time="0" channel="0,0,-8"/>
        <key time="12" channel="0,0,8"/>
      </keyframe>
    </property>
    <property uvcoord="0,0,1,1">
      <keyframe channels="4">
        <key time="0" interp="3" channel="0,0,1,1"/>
        <key time="12" interp="3" channel="0.5,0.25,1.5,1.25"/>
      </keyframe>
    </property>
  </effect>
  <effect id="image" start="1.5" end="12">
    <property filename="media/title.jpg"/>
    <property destrect="64,176,576,304"/>
    <property blend="1"/>
    <property color="0,0,0,1">
      <keyframe channels="4">
        <key time="0" interp="3" channel="0,0,0,1"/>
        <key time="2" interp="3" channel="1,1,1,1"/>
      </keyframe>
    </property>
    <property scale="1,1,1">
      <keyframe channels="3" post="2">
        <key time="0" channel="1,1,1"/>
        <key time="0.25" channel="1.08,1.08,1"/>
        <key time="1" channel="1,1,1"/>
      </keyframe>
    </property>
  </effect>
</layer>
<!-- a white flash across the cut -->)" + fadeThrough("1,1,1", 11.5, 1.0) + "\n";
        },
    };
}

}  // namespace kelmar::production::segments
