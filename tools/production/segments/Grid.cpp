// Tinted plasma darkened by a scrolling grid; it fades in from black over
// the end of the segment before.

#include <cmath>

#include "Pictures.h"
#include "Segment.h"
#include "Transitions.h"

namespace kelmar::production::segments {

namespace {

PixelBlock gridPicture() {
    return paint(256, 256, [](double x, double y, double& r, double& g, double& b) {
        const bool line = std::fmod(x * 8.0, 1.0) < 0.08 || std::fmod(y * 8.0, 1.0) < 0.08;
        const double v = line ? 0.85 : 0.05;
        r = v;
        g = v * 0.9;
        b = v * 0.7;
    });
}

}  // namespace

Segment grid() {
    return {
        .name = "grid",
        .length = 6 * kBar,
        .music = {.chords = {kDMinor, kAMinor, kEMajor, kAMinor}, .pad = 0.6, .bass = Bass::pulsing, .drums = Drums::full, .arpeggio = 0.8},
        .writeMedia = [](MediaFolder& media) {
            return media.writeJpeg("plasma.jpg", plasmaPicture()) && media.writeJpeg("grid.jpg", gridPicture());
        },
        .layers = [] {
            return R"(
<layer start="0" end="12">
  <effect id="image" start="0" end="12">
    <property filename="media/plasma.jpg"/>
    <property color="0.9,0.6,1,1"/>
    <property scale="1.3,1.3,1"/>
    <property rotation="0,0,0">
      <keyframe channels="3">
        <key time="0" channel="0,0,15"/>
        <key time="12" channel="0,0,-15"/>
      </keyframe>
    </property>
  </effect>
  <effect id="image" start="0" end="12">
    <property filename="media/grid.jpg"/>
    <property blend="2"/>
    <property color="1,1,1,1"/>
    <property uvcoord="0,0,3,2.25">
      <keyframe channels="4">
        <key time="0" interp="3" channel="0,0,3,2.25"/>
        <key time="12" interp="3" channel="0,3,3,5.25"/>
      </keyframe>
    </property>
  </effect>
</layer>
<!-- through black across the cut -->)" + fadeThrough("0,0,0", -1.0, 2.0) + "\n";
        },
    };
}

}  // namespace kelmar::production::segments
