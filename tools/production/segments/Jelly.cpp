// A glassy green ball that bulges and ripples like jelly while it tumbles,
// lit from the upper left, in deep water lit from above.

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

// Marbled green, seamless around the ball.
PixelBlock jellyPicture() {
    // The picture is twice as wide as it is tall, to match the spherical map's full turn around
    // against its half turn from pole to pole. The sine of 6πx runs three whole cycles across the
    // width. The noise shifts each vein's phase by up to 4π, so the stripes waver instead of
    // running straight.
    return paint(256, 128, [](double x, double y, double& r, double& g, double& b) {
        const double n = fractalNoise(x, y, 8, 4, 7);
        const double vein = 0.5 + 0.5 * std::sin((x * 6.0 + n * 4.0) * kPi);
        r = 0.1 + 0.25 * vein;
        g = 0.45 + 0.5 * vein;
        b = 0.2 + 0.3 * n;
    });
}

// Deep water behind the ball: light falling from above in slanting shafts,
// fading to dark teal below, with a few rising bubbles.
PixelBlock deepWaterPicture() {
    return paint(640, 480, [](double x, double y, double& r, double& g, double& b) {
        // Raising to the fourth power narrows the bright bands: a sine at its midpoint, 0.5, gives
        // only 0.0625. The noise is read at a fixed y of 0.2, so it bends each shaft sideways by
        // the same amount at every height. The pow(1 - y, 1.6) term is 1 at the top, about 0.33
        // halfway down and 0 at the bottom.
        const double shafts = std::pow(0.5 + 0.5 * std::sin((x + 0.35 * y) * kPi * 7.0 + 3.0 * fractalNoise(x, 0.2, 4, 2, 5)), 4.0);
        const double fromAbove = std::pow(1.0 - y, 1.6);
        // Multiplying x by 1.333 matches the picture's 640 by 480 shape, so the noise cells, and
        // the bubbles, come out round rather than wide. Only peaks above 0.9 count as bubbles, and
        // they dim with depth.
        const double bubble = fractalNoise(x * 1.333, y, 24, 1, 9) > 0.9 ? 0.12 * (1.0 - y) : 0.0;
        // At the top, light reaches at most 0.25 + 0.22 + 0.12 = 0.59, giving green 0.06 + 0.8 ×
        // 0.59, about 0.53.
        const double light = 0.25 * fromAbove + 0.22 * shafts * fromAbove + bubble;
        r = 0.01 + 0.25 * light;
        g = 0.06 + 0.8 * light;
        b = 0.1 + 0.9 * light;
    });
}

std::vector<std::uint8_t> jellyObject() {
    // The map's path, media/jelly.tga, must match the name jelly() writes, and the scene loads
    // this object as media/jelly.lwo.
    LightWaveSurface skin{.name = "Jelly",
                          .colour = {0.6f, 1.0f, 0.7f},
                          .diffuse = 0.9f,
                          .luminosity = 0.15f,
                          .specular = 0.6f,
                          .colourMap = LightWaveImageMap{.image = "media/jelly.tga",
                                                         .projection = LightWaveProjection::spherical}};
    return writeLightWaveObject(lightWaveObject(sphere(1.0f, 48, 32), {skin}));
}

std::string jellyScene() {
    LightWaveScene scene;
    // The ambient light keeps the side turned away from the light from going black.
    scene.ambientIntensity = {0.3f, {}};
    scene.objects.push_back({.file = "media/jelly.lwo"});
    LightWaveLight sun;
    sun.motion = LightWaveMotion::at({0.0f, 0.0f, 0.0f}, {0.6f, 0.5f, 0.0f});
    scene.lights.push_back(sun);
    LightWaveCamera camera;
    camera.zoom = {lightWaveZoomForFov(50.0f), {}};
    // The camera sits five units back from a ball of radius 1 at the origin. That leaves room for
    // the wobbler's bulge, whose radius is keyed up to 0.25.
    camera.motion = LightWaveMotion::at({0.0f, 0.0f, -5.0f});
    scene.cameras.push_back(camera);
    return writeLightWaveScene(scene);
}

}  // namespace

Segment jelly() {
    return {
        .name = "jelly",
        .length = 5 * kBar,
        .music = {.chords = {kFMajor, kCMajor, kDMinor, kAMinor}, .pad = 0.9, .bells = 0.6, .lead = 0.7, .level = 0.45},
        .writeMedia = [](MediaFolder& media) {
            return media.writeJpeg("jelly_water.jpg", deepWaterPicture()) && media.writeTga("jelly.tga", jellyPicture()) && media.writeBytes("jelly.lwo", jellyObject()) &&
                   media.writeText("jelly.lws", jellyScene());
        },
        .layers = [] {
            // The wobble radius is keyed from 0 up to 0.25 and back to 0 by the end, so the ball
            // starts and ends as a plain sphere. The two screen fades bring the picture in over
            // the first second and take it out over the last.
            return R"(
<layer start="0" end="10">
  <effect id="clearscreen" start="0" end="10"><property color="0.02,0.05,0.08,1"/><property clearop="3"/></effect>
  <effect id="image" start="0" end="10">
    <property filename="media/jelly_water.jpg"/>
    <property color="1,1,1,1"/>
    <property scale="1.05,1.05,1">
      <keyframe channels="3"><key time="0" interp="3" channel="1.05,1.05,1"/><key time="10" interp="3" channel="1.2,1.2,1"/></keyframe>
    </property>
  </effect>
  <effect id="wobbler" start="0" end="10">
    <property file="media/jelly.lws"/>
    <property radius="0.12">
      <keyframe channels="1"><key time="0" interp="3" channel="0"/><key time="2" interp="3" channel="0.15"/><key time="8" interp="3" channel="0.25"/><key time="10" interp="3" channel="0"/></keyframe>
    </property>
    <property xrotspeed="0.6"/><property yrotspeed="-0.4"/><property zrotspeed="0.3"/>
  </effect>
</layer>)" + fadeScreen("0,0,0", 1.0, 0.0, 0.0, 1.0) + fadeScreen("0,0,0", 0.0, 1.0, 9.0, 1.0) + "\n";
        },
    };
}

}  // namespace kelmar::production::segments
