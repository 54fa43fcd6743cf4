// Feedback trails: the wobbling blob swirling in its own afterimage, its
// brighter twin streaking outwards with two framed windows, a stepped
// tunnel smeared into radial streaks, and a burning knot leaving a glowing
// trail while the view is pushed towards it.

#include <cmath>

#include "Pictures.h"
#include "Segment.h"
#include "Transitions.h"
#include "mediawriters/LightWaveObjectWriter.h"
#include "mediawriters/LightWaveSceneWriter.h"
#include "mediawriters/Shapes.h"

namespace kelmar::production::segments {

namespace {

using namespace kelmar::media;

// Molten orange and yellow bands on deep red, seamless both ways.
PixelBlock moltenPicture() {
    return paint(128, 128, [](double x, double y, double& r, double& g, double& b) {
        const double w = std::sin(x * kPi * 4.0 + std::sin(y * kPi * 2.0) * 2.0) * std::cos(y * kPi * 6.0);
        // Dark red gaps between bright bands, so that the shapes carrying it
        // stand out from their own smeared trails.
        const double heat = std::pow(0.5 + 0.5 * w, 2.0);
        r = 0.15 + 0.85 * std::sqrt(heat);
        g = 0.02 + 0.75 * heat * heat;
        b = 0.02 + 0.35 * heat * heat * heat;
    });
}

// Teal bricks with glowing magenta mortar for the tunnel walls.
PixelBlock tunnelPicture() {
    return paint(256, 256, [](double x, double y, double& r, double& g, double& b) {
        const double row = std::floor(y * 8.0);
        const double bx = std::fmod(x * 8.0 + (std::fmod(row, 2.0) == 0.0 ? 0.0 : 0.5), 1.0);
        const double by = std::fmod(y * 8.0, 1.0);
        const bool mortar = bx < 0.06 || by < 0.1;
        const double shade = 0.6 + 0.4 * std::sin(row * 1.7 + x * 9.0);
        r = mortar ? 1.0 : 0.02 + 0.05 * shade;
        g = mortar ? 0.45 : 0.25 + 0.35 * shade;
        b = mortar ? 0.9 : 0.45 + 0.5 * shade;
    });
}

std::vector<std::uint8_t> knotObject() {
    LightWaveSurface skin{.name = "Fire",
                          .colour = {1.0f, 0.6f, 0.2f},
                          .luminosity = 1.0f,
                          .colourMap = LightWaveImageMap{.image = "media/molten.tga"}};
    return writeLightWaveObject(lightWaveObject(torusKnot(2, 3, 1.2f, 0.35f, 160, 16), {skin}));
}

std::string fireballScene() {
    LightWaveScene scene;
    scene.objects.push_back({.file = "media/fireball.lwo"});
    LightWaveCamera camera;
    camera.zoom = {lightWaveZoomForFov(45.0f), {}};
    camera.motion = LightWaveMotion::at({0.0f, 0.0f, -6.5f});
    scene.cameras.push_back(camera);
    return writeLightWaveScene(scene);
}

}  // namespace

Segment trails() {
    return {
        .name = "trails",
        .length = 8 * kBar,
        .music = {.pad = 0.5, .bass = Bass::pulsing, .drums = Drums::full, .arpeggio = 1.0, .lead = 1.0, .level = 1.1},
        .writeMedia = [](MediaFolder& media) {
            return writeTransitionMedia(media) && media.writeTga("molten.tga", moltenPicture()) && media.writeTga("tunnel.tga", tunnelPicture()) &&
                   media.writeBytes("fireball.lwo", knotObject()) && media.writeText("fireball.lws", fireballScene());
        },
        .layers = [] {
            return R"(
<layer start="0" end="16">
  <effect id="metaball" start="0" end="4.5"><property texture="media/molten.tga"/></effect>
  <effect id="radial" start="4.5" end="8.5">
    <property texture="media/molten.tga"/>
    <property wrot1="0,0,0">
      <keyframe channels="3"><key time="0" interp="3" channel="0,0,-0.3"/><key time="4" interp="3" channel="0,0,0.3"/></keyframe>
    </property>
    <property wrot2="0,0,0">
      <keyframe channels="3"><key time="0" interp="3" channel="0,0,0.3"/><key time="4" interp="3" channel="0,0,-0.3"/></keyframe>
    </property>
  </effect>
  <effect id="radialscene" start="8.5" end="12.5"><property texture="media/tunnel.tga"/></effect>
  <effect id="viewport" start="12.5" end="16">
    <property zoom="0">
      <keyframe channels="1"><key time="0" interp="3" channel="-2"/><key time="3.5" interp="3" channel="1.5"/></keyframe>
    </property>
  </effect>
  <effect id="fireball" start="12.5" end="16"><property speed="2"/></effect>
  <effect id="viewport" start="15.9" end="16.1"><property zoom="0"/></effect>
</layer>)" + fadeThrough("1,1,1", 4.0, 1.0, 0.8) + wipeThrough("0.02,0.02,0.05", WipeFrom::top, 8.0, 1.0) +
                   fadeThrough("1,0.8,0.5", 12.0, 1.0) + fadeScreen("0,0,0", 0.0, 1.0, 15.0, 1.0) + "\n";
        },
    };
}

}  // namespace kelmar::production::segments
