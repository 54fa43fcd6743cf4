// A neon nebula seen through a scrolling lattice; it fades in from black
// over the end of the segment before.

#include <cmath>

#include "Pictures.h"
#include "Segment.h"
#include "Transitions.h"

namespace kelmar::production::segments {

namespace {

// Cyan and magenta clouds over deep blue, brightest in the middle.
PixelBlock nebulaPicture() {
    // The centre term is a round falloff: 1 in the middle and exp(-2.5), about 0.08, at a corner.
    // That makes light run from about 0.6 at the corners to 1.5 in the middle, so the clouds
    // brighten towards the centre without the corners going dark.
    return paint(512, 512, [](double x, double y, double& r, double& g, double& b) {
        const double centre = std::exp(-(std::pow(x - 0.5, 2.0) + std::pow(y - 0.5, 2.0)) * 5.0);
        // Squaring pulls low values down more than high ones (0.5 becomes 0.25, 0.9 becomes 0.81),
        // so each colour gathers into clouds with darker gaps between them.
        const double cyan = std::pow(fractalNoise(x, y, 3, 5, 41), 2.0);
        const double magenta = std::pow(fractalNoise(x, y, 3, 5, 43), 2.0);
        const double light = 0.6 + 0.9 * centre;
        r = 0.04 + light * (0.15 * cyan + 0.85 * magenta);
        g = 0.03 + light * (0.7 * cyan + 0.1 * magenta);
        b = 0.12 + light * (0.75 * cyan + 0.6 * magenta);
    });
}

PixelBlock gridPicture() {
    return paint(256, 256, [](double x, double y, double& r, double& g, double& b) {
        // Scaling by 8 gives eight cells across the 256 pixels, 32 pixels each. A line is the
        // first 8% of a cell, about 2.5 pixels, so the picture repeats seamlessly.
        const bool line = std::fmod(x * 8.0, 1.0) < 0.08 || std::fmod(y * 8.0, 1.0) < 0.08;
        // The gaps are dim grey, not black, so they still tint what lies beneath.
        const double v = line ? 1.0 : 0.12;
        r = v;
        g = v;
        b = v;
    });
}

}  // namespace

Segment grid() {
    return {
        .name = "grid",
        .length = 6 * kBar,
        .music = {.chords = {kDMinor, kAMinor, kEMajor, kAMinor}, .pad = 0.6, .bass = Bass::pulsing, .drums = Drums::full, .arpeggio = 0.8, .lead = 1.0, .level = 1.1, .main = true},
        .writeMedia = [](MediaFolder& media) {
            // The && chain stops at the first failed write, skips the files after it and reports
            // false.
            return writeTransitionMedia(media) && media.writeJpeg("grid_nebula.jpg", nebulaPicture()) && media.writeJpeg("grid.jpg", gridPicture());
        },
        .layers = [] {
            // The lattice shows 3 by 2.25 repeats, a 4:3 span. Its v range shifts by 3 over 12
            // seconds, so the lattice scrolls 24 cells, two a second.
            return R"(
<layer start="0" end="12">
  <effect id="image" start="0" end="12">
    <property filename="media/grid_nebula.jpg"/>
    <property color="1,1,1,1"/>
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
<!-- a violet bar wipes across the cut -->)" + wipeThrough("0.12,0.04,0.2", WipeFrom::left, -0.5, 1.0) + "\n";
        },
    };
}

}  // namespace kelmar::production::segments
