// Glowing sprites: a flare paints the logo in along its path until the whole
// of it glows up; lightning crackles out of a plasma ball inside a turning
// ring; then bundles of light rays sweep past while sparks flare up and die.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Pictures.h"
#include "PixelFont.h"
#include "Segment.h"
#include "Transitions.h"
#include "mediawriters/LightWaveObjectWriter.h"
#include "mediawriters/LightWaveSceneWriter.h"
#include "mediawriters/Shapes.h"

namespace kelmar::production::segments {

namespace {

using namespace kelmar::media;

// Distance from the picture's centre, 0 there and 1 at the middle of an edge.
double fromCentre(double x, double y) { return std::hypot(x - 0.5, y - 0.5) * 2.0; }

// A warm white glow with four soft rays, black at the edges: added to the
// picture, only the light shows.
PixelBlock flarePicture() {
    return paint(128, 128, [](double x, double y, double& r, double& g, double& b) {
        const double d = fromCentre(x, y);
        const double dx = std::fabs(x - 0.5), dy = std::fabs(y - 0.5);
        const double core = std::exp(-d * d * 30.0);
        const double halo = 0.35 * std::exp(-d * d * 5.0);
        const double rays = 0.5 * (std::exp(-dy * 90.0) + std::exp(-dx * 90.0)) * std::fmax(0.0, 1.0 - d);
        const double light = std::fmax(0.0, core + halo + rays - 0.02 * d);
        r = light;
        g = light * 0.85;
        b = light * 0.6;
    });
}

// The logo: gold letters with a violet shadow on black. The effect paints
// it in square by square along the flare's path, so anything but black
// around the letters would leave the squares' edges showing.
PixelBlock logoPicture() {
    PixelBlock p = paint(512, 224, [](double, double, double& r, double& g, double& b) { r = g = b = 0.0; });
    const int scale = 12;
    const int top = (224 - 7 * scale) / 2;
    drawText(p, "KELMAR", (512 - textWidth("KELMAR", scale)) / 2 + 3, top + 3, scale, packPixel(70, 30, 90));
    const std::uint32_t gold = packPixel(255, 214, 120);
    centredText(p, "KELMAR", top, scale, gold);
    // Letters lit from above: pale gold at the top, deep orange below.
    for (std::uint32_t y = 0; y < p.height; ++y)
        for (std::uint32_t x = 0; x < p.width; ++x) {
            std::uint32_t& pixel = p.pixels[std::size_t{y} * p.width + x];
            if (pixel != gold) continue;
            const double down = std::clamp((static_cast<double>(y) - top) / (7.0 * scale), 0.0, 1.0);
            pixel = packPixel(pixelChannel(1.0 - 0.1 * down), pixelChannel(0.9 - 0.45 * down),
                              pixelChannel(0.6 - 0.5 * down));
        }
    return p;
}

// A bolt's sprite: a soft blue-white glow filling most of the square. The
// bolts add each sprite times its own colour, so only the brighter middle
// shows; it must be wide enough that neighbouring sprites along a bolt
// overlap into a line instead of a chain of beads.
PixelBlock boltSpritePicture() {
    return paint(64, 64, [](double x, double y, double& r, double& g, double& b) {
        const double d = fromCentre(x + 0.5 / 64, y + 0.5 / 64);
        const double glow = 0.6 * std::exp(-d * d * 1.6) * (1.0 - std::clamp((d - 0.85) / 0.15, 0.0, 1.0));
        r = 0.75 * glow;
        g = 0.88 * glow;
        b = glow;
    });
}

// Blue plasma for the ball, seamless around it.
PixelBlock plasmaBallPicture() {
    return paint(128, 64, [](double x, double y, double& r, double& g, double& b) {
        const double n = fractalNoise(x, y, 4, 4, 21);
        const double veins = std::pow(1.0 - std::fabs(2.0 * n - 1.0), 6.0);
        r = 0.1 + 0.5 * veins;
        g = 0.2 + 0.6 * veins;
        b = 0.5 + 0.5 * veins;
    });
}

// Streaks of gold and blue with dark gaps: the texture the light rays
// carry along their length.
PixelBlock rayPicture() {
    return paint(256, 256, [](double x, double y, double& r, double& g, double& b) {
        const double n = fractalNoise(x, y, 16, 3, 5);
        const double light = std::pow(n, 3.0) * 2.2;
        const double hue = 0.5 + 0.5 * std::sin((x + y) * kPi * 2.0);
        r = light * (0.5 + 0.5 * hue);
        g = light * (0.45 + 0.2 * hue);
        b = light * (1.0 - 0.6 * hue);
    });
}

std::vector<std::uint8_t> ballObject() {
    LightWaveSurface plasma{.name = "Plasma",
                            .colour = {0.6f, 0.8f, 1.0f},
                            .luminosity = 1.0f,
                            .colourMap = LightWaveImageMap{.image = "media/end_plasma.tga",
                                                           .projection = LightWaveProjection::spherical}};
    return writeLightWaveObject(lightWaveObject(sphere(0.9f, 32, 16), {plasma}));
}

// Dark blue metal with faint bright bands, for the ring.
PixelBlock ringPicture() {
    return paint(64, 16, [](double x, double, double& r, double& g, double& b) {
        const double band = std::pow(0.5 + 0.5 * std::sin(x * kPi * 16.0), 8.0);
        r = 0.08 + 0.3 * band;
        g = 0.12 + 0.4 * band;
        b = 0.25 + 0.5 * band;
    });
}

std::vector<std::uint8_t> ringObject() {
    LightWaveSurface steel{.name = "Ring",
                           .doubleSided = true,
                           .colourMap = LightWaveImageMap{.image = "media/end_ring.tga"}};
    return writeLightWaveObject(lightWaveObject(torus(2.2f, 0.06f, 64, 8), {steel}));
}

// The ball (whose surface is the scene's first material: the effect adds it
// to the picture) inside a thin ring, the camera close in front.
std::string ballScene() {
    LightWaveScene scene;
    scene.objects.push_back({.file = "media/end_ball.lwo"});
    scene.objects.push_back({.file = "media/end_ring.lwo"});
    LightWaveCamera camera;
    camera.zoom = {lightWaveZoomForFov(24.0f), {}};
    camera.motion = LightWaveMotion::at({0.0f, 0.0f, -16.0f});
    scene.cameras.push_back(camera);
    return writeLightWaveScene(scene);
}

}  // namespace

Segment glow() {
    return {
        .name = "glow",
        .length = 9 * kBar,
        .music = {.chords = {kAMinor, kGMajor, kFMajor, kEMajor}, .pad = 0.6, .bass = Bass::pulsing, .drums = Drums::full, .arpeggio = 1.0, .lead = 1.0, .level = 1.1},
        .writeMedia = [](MediaFolder& media) {
            return writeTransitionMedia(media) && media.writeTga("flare.tga", flarePicture()) && media.writeTga("tarnwick.tga", logoPicture()) &&
                   media.writeJpeg("end_particle.jpg", boltSpritePicture()) &&
                   media.writeTga("end_plasma.tga", plasmaBallPicture()) &&
                   media.writeBytes("end_ball.lwo", ballObject()) && media.writeBytes("end_ring.lwo", ringObject()) &&
                   media.writeTga("end_ring.tga", ringPicture()) &&
                   media.writeText("end_ball.lws", ballScene()) && media.writeJpeg("rays.jpg", rayPicture());
        },
        .layers = [] {
            return R"(
<layer start="0" end="6">
  <effect id="intrologo" start="0" end="6"/>
  <!-- then the whole logo glows up under the flare -->
  <effect id="image" start="4" end="6">
    <property filename="media/tarnwick.tga"/>
    <property destrect="0,97,640,383"/>
    <property blend="1"/>
    <property color="0,0,0,1">
      <keyframe channels="4"><key time="0" interp="3" channel="0,0,0,1"/><key time="1.5" interp="3" channel="1,1,1,1"/></keyframe>
    </property>
  </effect>
</layer>)" + fadeThrough("1,0.9,0.7", 5.5, 1.0) + R"(
<layer start="6" end="11.5">
  <effect id="electricbolt" start="0" end="5.5"/>
</layer>
<layer start="11.5" end="18">
  <effect id="lightray" start="0" end="6.5">
    <property texture="media/rays.jpg"/>
    <property cameraposition="0,0,-24"/>
    <property fieldofview="70"/>
    <property radius="2.5"/>
    <property length="60"/>
    <property segments="64"/>
    <property texturetile="1.5"/>
    <property speed="30"/>
    <property color="0,0,0,1">
      <keyframe channels="4"><key time="0" interp="3" channel="0,0,0,1"/><key time="1.5" interp="3" channel="0.9,0.9,1,1"/></keyframe>
    </property>
  </effect>
  <effect id="sparks" start="1.5" end="6.5">
    <property texture="media/flare.tga"/>
    <property numflares="40"/>
    <property minposx="-64"/>
    <property maxposx="576"/>
    <property minposy="0"/>
    <property maxposy="352"/>
    <property startmin="0"/>
    <property startmax="4"/>
    <property sizemin="0.3"/>
    <property sizemax="1.6"/>
  </effect>
</layer>
<!-- a bar wipes from the lightning to the rays, drawn last to cover both -->)" +
                   wipeThrough("0.05,0.08,0.2", WipeFrom::right, 11.0, 1.0) + fadeScreen("0,0,0", 0.0, 1.0, 17.0, 1.0) + "\n";
        },
    };
}

}  // namespace kelmar::production::segments
