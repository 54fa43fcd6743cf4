// A golden knot turning inside a ring of violet tori, the camera sweeping
// once around it and rising: a whole LightWave scene played as it was made,
// over a dusk-blue backdrop, with its title.

#include <cmath>

#include "Pictures.h"
#include "Segment.h"
#include "TitleFont.h"
#include "Transitions.h"
#include "mediawriters/LightWaveObjectWriter.h"
#include "mediawriters/LightWaveSceneWriter.h"
#include "mediawriters/Shapes.h"

namespace kelmar::production::segments {

namespace {

using namespace kelmar::media;

constexpr float kLength = 10 * kBar;
constexpr int kTori = 8;

// Deep blue at the top to a warm haze at the horizon.
PixelBlock backdropPicture() {
    return paint(256, 256, [](double x, double y, double& r, double& g, double& b) {
        const double haze = std::pow(y, 3.0);
        const double n = fractalNoise(x, y, 4, 3, 11);
        r = 0.04 + 0.45 * haze + 0.03 * n;
        g = 0.05 + 0.22 * haze + 0.03 * n;
        b = 0.16 + 0.12 * haze + 0.06 * n;
    });
}

// Soft violet marbling, seamless around the tori.
PixelBlock ringPicture() {
    return paint(128, 128, [](double x, double y, double& r, double& g, double& b) {
        const double n = tileableNoise(x, y, 6, 3);
        const double band = 0.5 + 0.5 * std::sin((y * 4.0 + n * 1.5) * 2.0 * kPi);
        r = 0.35 + 0.35 * band;
        g = 0.2 + 0.15 * band;
        b = 0.6 + 0.4 * band;
    });
}

// Burnished gold, banded along the knot.
PixelBlock goldPicture() {
    return paint(256, 32, [](double x, double y, double& r, double& g, double& b) {
        const double band = 0.5 + 0.5 * std::sin((x * 16.0 + 0.3 * tileableNoise(x, y, 8, 5)) * 2.0 * kPi);
        const double shade = 0.65 + 0.35 * band;
        r = 0.95 * shade;
        g = 0.6 * shade;
        b = 0.15 * shade;
    });
}

std::vector<std::uint8_t> knotObject() {
    const LightWaveSurface gold{.name = "Gold",
                                .colour = {1.0f, 1.0f, 1.0f},
                                .diffuse = 0.8f,
                                .luminosity = 0.05f,
                                .specular = 0.25f,
                                .glossiness = 0.6f,
                                .colourMap = LightWaveImageMap{.image = "media/orbit_gold.tga"}};
    return writeLightWaveObject(lightWaveObject(torusKnot(3, 2, 1.4f, 0.32f, 200, 16), {gold}));
}

std::vector<std::uint8_t> ringObject() {
    const LightWaveSurface violet{.name = "Violet",
                                  .colour = {0.8f, 0.6f, 1.0f},
                                  .diffuse = 0.9f,
                                  .luminosity = 0.15f,
                                  .specular = 0.5f,
                                  .colourMap = LightWaveImageMap{.image = "media/orbit_ring.tga"}};
    return writeLightWaveObject(lightWaveObject(torus(0.55f, 0.16f, 32, 12), {violet}));
}

std::string orbitScene() {
    LightWaveScene scene;
    scene.lastFrame = static_cast<int>(kLength * scene.framesPerSecond);
    // A dim violet ambient light: a bright white one washes the gold out.
    scene.ambientColour = {0.55f, 0.45f, 0.8f};
    scene.ambientIntensity = {0.2f, {}};
    // The knot turns twice about its upright axis and tips a little (the
    // scene's angles are radians).
    const float turn = 2.0f * static_cast<float>(kPi);
    LightWaveSceneObject knot{.file = "media/orbit_knot.lwo"};
    knot.motion = LightWaveMotion{}
                      .key(0.0f, {}, {0.0f, 0.0f, 0.0f})
                      .key(kLength / 2, {}, {turn, 0.35f, 0.0f})
                      .key(kLength, {}, {2.0f * turn, 0.0f, 0.0f});
    scene.objects.push_back(knot);
    // The tori stand round it in a ring, each rolling on its own phase.
    for (int i = 0; i < kTori; ++i) {
        const float a = 2.0f * static_cast<float>(kPi) * static_cast<float>(i) / kTori;
        const Vec3 at{3.6f * std::sin(a), 0.4f * std::sin(3.0f * a), 3.6f * std::cos(a)};
        const float bank = turn / kTori * static_cast<float>(i);
        LightWaveSceneObject ring{.file = "media/orbit_ring.lwo"};
        ring.motion = LightWaveMotion{}
                          .key(0.0f, at, {a, 0.0f, bank})
                          .key(kLength, at, {a, 0.0f, bank + 1.5f * turn});
        scene.objects.push_back(ring);
    }
    LightWaveLight sun;
    sun.colour = {1.0f, 0.9f, 0.75f};
    sun.motion = LightWaveMotion::at({}, {-0.7f, 0.6f, 0.0f});
    scene.lights.push_back(sun);
    LightWaveLight fill;
    fill.colour = {0.45f, 0.5f, 1.0f};
    fill.intensity = {0.6f, {}};
    fill.motion = LightWaveMotion::at({}, {2.6f, -0.35f, 0.0f});
    scene.lights.push_back(fill);
    // Once round, rising from the ring's height to look down into it.
    LightWaveCamera camera;
    camera.zoom = {lightWaveZoomForFov(48.0f), {}};
    camera.motion = LightWaveMotion{};
    for (int k = 0; k <= 8; ++k) {
        const float t = kLength * static_cast<float>(k) / 8.0f;
        const float a = 2.0f * static_cast<float>(kPi) * static_cast<float>(k) / 8.0f;
        const float radius = 9.5f - 1.5f * static_cast<float>(k) / 8.0f;
        camera.motion.key(t, {radius * std::sin(a), 1.0f + 3.0f * static_cast<float>(k) / 8.0f, -radius * std::cos(a)});
    }
    camera.target = 0;  // always facing the knot
    scene.cameras.push_back(camera);
    return writeLightWaveScene(scene);
}

}  // namespace

Segment orbit() {
    return {
        .name = "orbit",
        .length = kLength,
        .music = {.chords = {kFMajor, kCMajor, kGMajor, kAMinor}, .pad = 0.9, .drums = Drums::halfTime, .arpeggio = 0.4, .bells = 0.4, .lead = 0.8, .level = 0.55},
        .writeMedia = [](MediaFolder& media) {
            return writeTitleFont(media) && media.writeJpeg("orbit_sky.jpg", backdropPicture()) &&
                   media.writeTga("orbit_ring.tga", ringPicture()) && media.writeTga("orbit_gold.tga", goldPicture()) &&
                   media.writeBytes("orbit_knot.lwo", knotObject()) &&
                   media.writeBytes("orbit_ring.lwo", ringObject()) && media.writeText("orbit.lws", orbitScene());
        },
        .layers = [] {
            return R"(
<!-- through black across the cut -->)" +
                   fadeThrough("0,0,0", -1.0, 2.0) + R"(
<layer start="0" end="20">
  <effect id="image" start="0" end="20">
    <property filename="media/orbit_sky.jpg"/>
    <property color="1,1,1,1"/>
    <!-- half a texel in from the top and bottom: the picture repeats, and
         filtering at its very edge would blend in the warm haze of the other -->
    <property uvcoord="0,0.002,1,0.998"/>
  </effect>
  <effect id="playscene" start="0" end="20">
    <property filename="media/orbit.lws"/>
    <property uselighting="1"/>
  </effect>)" + titleEffects("KNOTS AND RINGS", 1.0, 6.0, -3.4, "1,0.9,0.7") +
                   R"(
</layer>
)";
        },
    };
}

}  // namespace kelmar::production::segments
