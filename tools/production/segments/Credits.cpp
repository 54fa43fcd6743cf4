// The closing card: a white flash over the last second of the segment
// before, the card fading in, then everything fading to black.

#include <cmath>

#include "Pictures.h"
#include "Segment.h"
#include "Transitions.h"

namespace kelmar::production::segments {

namespace {

// Stays visible to the segment's end, so it can be drawn once into a JPEG rather than animated.
PixelBlock creditsPicture() {
    // Red stays fixed while green and blue grow with y, so the background shades from near black
    // toward a dim blue.
    PixelBlock p = paint(640, 480, [](double, double y, double& r, double& g, double& b) {
        r = 0.02;
        g = 0.02 + 0.03 * y;
        b = 0.05 + 0.05 * y;
    });
    // Each line's size follows its weight: the name at eight times the font, the two subtitles at
    // three, the thanks at four.
    centredText(p, "KELMAR", 120, 8, packPixel(230, 230, 255));
    centredText(p, "A REAL-TIME DEMO ENGINE", 220, 3, packPixel(180, 180, 220));
    centredText(p, "MADE WITH OUR OWN TOOLS", 270, 3, packPixel(150, 150, 200));
    centredText(p, "THANKS FOR WATCHING!", 340, 4, packPixel(255, 210, 140));
    return p;
}

}  // namespace

Segment credits() {
    return {
        .name = "credits",
        .length = 5 * kBar,
        .music = {.chords = {kFMajor, kGMajor, kEMajor, kAMinor, kAMinor}, .pad = 1.0, .drums = Drums::halfTime, .bells = 0.5, .lead = 0.8, .level = 0.8, .ending = true},
        .writeMedia = [](MediaFolder& media) { return media.writeJpeg("credits.jpg", creditsPicture()); },
        .layers = [] {
            // Effect times count from the layer's start at -1, so the card begins at 0, where the
            // white flash peaks. It then brightens from black over 1.5 seconds while slowly
            // zooming. The black fade ends at 10, as the layer does.
            return R"(
<layer start="-1" end="10">
  <effect id="image" start="1" end="11">
    <property filename="media/credits.jpg"/>
    <property scale="1,1,1">
      <keyframe channels="3">
        <key time="0" interp="3" channel="1,1,1"/>
        <key time="10" interp="3" channel="1.08,1.08,1"/>
      </keyframe>
    </property>
    <property color="0,0,0,1">
      <keyframe channels="4">
        <key time="0" interp="3" channel="0,0,0,1"/>
        <key time="1.5" interp="3" channel="1,1,1,1"/>
      </keyframe>
    </property>
  </effect>
</layer>)" + fadeThrough("1,1,1", -1.0, 2.0) + fadeScreen("0,0,0", 0.0, 1.0, 7.0, 3.0) + "\n";
        },
    };
}

}  // namespace kelmar::production::segments
