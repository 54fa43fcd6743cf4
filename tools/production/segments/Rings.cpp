// Scrolling rings behind a spinning, pulsing emblem.

#include <cmath>

#include "Pictures.h"
#include "Segment.h"

namespace kelmar::production::segments {

namespace {

// The picture tiles because d depends only on the distance to the nearest edge in each axis, so
// opposite edges match and every corner is the centre of the same rings. cos(d·16π) repeats every
// 1/8 in d: at d = 1/16, ring is 0 and the pixel is blue (0.1, 0, 0.9).
PixelBlock ringsPicture() {
    return paint(256, 256, [](double x, double y, double& r, double& g, double& b) {
        // Distance on a torus so the picture tiles seamlessly.
        const double dx = std::min(x, 1.0 - x);
        const double dy = std::min(y, 1.0 - y);
        const double d = std::hypot(dx, dy);
        const double ring = 0.5 + 0.5 * std::cos(d * kPi * 16.0);
        r = 0.1 + 0.7 * ring;
        g = 0.3 * ring;
        b = 0.4 + 0.5 * (1.0 - ring);
    });
}

PixelBlock emblemPicture() {
    return paint(128, 128, [](double x, double y, double& r, double& g, double& b) {
        const double d = std::hypot(x - 0.5, y - 0.5);
        const double a = std::atan2(y - 0.5, x - 0.5);
        const double petals = 0.5 + 0.5 * std::cos(a * 6.0);
        // The edge has six petals: it sits at radius 0.4 where cos(6a) = 1 (a = 0) and at 0.25
        // where cos(6a) = −1 (a = 30°). Outside it, every channel is 0, which is black.
        const double inside = d < 0.25 + 0.15 * petals ? 1.0 : 0.0;
        // Inside, d stays below 0.4, so 0.9 − d never drops under 0.5.
        r = inside * (0.9 - d);
        g = inside * (0.6 + 0.3 * petals) * (1.0 - d);
        b = inside * 0.2;
    });
}

}  // namespace

Segment rings() {
    return {
        .name = "rings",
        .length = 6 * kBar,
        .music = {.pad = 0.6, .bass = Bass::pulsing, .drums = Drums::steady, .arpeggio = 0.6, .level = 0.6},
        .writeMedia = [](MediaFolder& media) {
            // These file names must match the media/ paths that the layer reads.
            return media.writeJpeg("rings.jpg", ringsPicture()) && media.writeTga("emblem.tga", emblemPicture());
        },
        .layers = [] {
            // The image spans 2 by 1.5 repeats throughout, and the keyframes shift both corners by
            // the same (3, 1), so the rings scroll without stretching.
            return R"(
<layer start="0" end="12">
  <effect id="image" start="0" end="12">
    <property filename="media/rings.jpg"/>
    <property color="1,1,1,1"/>
    <property uvcoord="0,0,2,1.5">
      <keyframe channels="4">
        <key time="0" interp="3" channel="0,0,2,1.5"/>
        <key time="12" interp="3" channel="3,1,5,2.5"/>
      </keyframe>
    </property>
  </effect>
  <effect id="image" start="0.5" end="12">
    <property filename="media/emblem.tga"/>
    <property destrect="224,144,416,336"/>
    <property blend="1"/>
    <property color="0,0,0,1">
      <keyframe channels="4">
        <key time="0" interp="3" channel="0,0,0,1"/>
        <key time="1.5" interp="3" channel="1,1,1,1"/>
      </keyframe>
    </property>
    <property rotation="0,0,0">
      <keyframe channels="3">
        <key time="0" interp="3" channel="0,0,0"/>
        <key time="11.5" interp="3" channel="0,0,720"/>
      </keyframe>
    </property>
    <property scale="1,1,1">
      <keyframe channels="3" post="3">
        <key time="0" channel="0.8,0.8,1"/>
        <key time="2" channel="1.4,1.4,1"/>
      </keyframe>
    </property>
  </effect>
</layer>
)";
        },
    };
}

}  // namespace kelmar::production::segments
