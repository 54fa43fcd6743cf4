// The gathering: at dusk, inside a ring of standing stones, two monks walk
// their circles round a third who stands in a column of rising golden
// sparks, the camera slowly circling; then a misty wood at first light,
// where golden motes begin to drift down between the trees.

#include <algorithm>
#include <cmath>

#include "Pictures.h"
#include "Segment.h"
#include "Transitions.h"
#include "mediawriters/Character.h"
#include "mediawriters/LightWaveObjectWriter.h"
#include "mediawriters/LightWaveSceneWriter.h"
#include "mediawriters/Shapes.h"
#include "mediawriters/Studio3DSWriter.h"

namespace kelmar::production::segments {

namespace {

using namespace kelmar::media;

double smooth(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// ------------------------------------------------------------------ arena

// The dusk the sky and the fog share at the horizon.
constexpr double kDusk[3] = {0.62, 0.38, 0.42};

// A side of the arena's sky: deep indigo overhead, rose at the horizon (the
// middle), dark earth below it. Every side alike, so the edges meet.
PixelBlock duskSide() {
    return paint(256, 256, [](double x, double y, double& r, double& g, double& b) {
        const double up = smooth(0.0, 0.5, y);
        const double star = y < 0.3 && fractalNoise(x, y, 32, 1, 7) > 0.86 ? 0.5 * (1.0 - y / 0.3) : 0.0;
        r = 0.08 + (kDusk[0] - 0.08) * up * up + star;
        g = 0.06 + (kDusk[1] - 0.06) * up * up * up + star;
        b = 0.22 + (kDusk[2] - 0.22) * up + star;
        if (y > 0.5) {
            const double down = smooth(0.5, 0.6, y);
            r += (0.12 - r) * down;
            g += (0.08 - g) * down;
            b += (0.1 - b) * down;
        }
    });
}

PixelBlock duskTop() {
    return paint(128, 128, [](double x, double y, double& r, double& g, double& b) {
        const double star = fractalNoise(x, y, 32, 1, 11) > 0.86 ? 0.45 : 0.0;
        r = 0.08 + star;
        g = 0.06 + star;
        b = 0.22 + star;
    });
}

// Weathered grey-brown stone.
PixelBlock stonePicture() {
    return paint(256, 256, [](double x, double y, double& r, double& g, double& b) {
        const double n = fractalNoise(x, y, 8, 5, 31);
        const double v = 0.35 + 0.45 * n;
        r = v * 0.95;
        g = v * 0.88;
        b = v * 0.8;
    });
}

// A golden glow for the sparks and the motes: a soft round falloff that
// reaches black well inside the square (so no square's edge shows where
// many are added), and a core below full so that dense clusters do not
// burn out to white.
PixelBlock glowPicture() {
    return paint(64, 64, [](double x, double y, double& r, double& g, double& b) {
        const double d = std::hypot(x + 0.5 / 64 - 0.5, y + 0.5 / 64 - 0.5) * 2.0;
        const double glow = 0.8 * std::exp(-d * d * 9.0) * (1.0 - smooth(0.55, 0.8, d));
        r = glow;
        g = glow * 0.72;
        b = glow * 0.3;
    });
}

std::vector<std::uint8_t> arenaFloor() {
    LightWaveSurface stone{.name = "Floor", .colour = {0.5f, 0.45f, 0.45f},
                           .colourMap = LightWaveImageMap{.image = "media/arena_stone.jpg"}};
    Mesh floor = terrain(40, 40, 40, 40, [](float x, float z) {
        const float r = std::hypot(x, z);
        return r < 7.0f ? 0.0f : 0.04f * (r - 7.0f) * (r - 7.0f) * 0.1f;
    }, 8.0f);
    return writeLightWaveObject(lightWaveObject(floor, {stone}));
}

// Twelve standing stones round the centre, each turned to face it.
std::vector<std::uint8_t> arenaStones() {
    LightWaveSurface stone{.name = "Stone", .colour = {0.85f, 0.8f, 0.75f},
                           .colourMap = LightWaveImageMap{.image = "media/arena_stone.jpg"}};
    Mesh ring;
    for (int i = 0; i < 12; ++i) {
        const float a = static_cast<float>(i * 2.0 * kPi / 12.0);
        const float tall = 2.0f + 0.5f * static_cast<float>(std::sin(i * 2.3));
        Mesh block = box(0.9f, tall, 0.45f);
        transformMesh(block, matrixTranslation(0.0f, tall / 2, 0.0f) * matrixRotationY(a) *
                                 matrixTranslation(6.0f * std::sin(a), 0.0f, 6.0f * std::cos(a)));
        appendMesh(ring, block);
    }
    return writeLightWaveObject(lightWaveObject(ring, {stone}));
}

// A walk round a circle of `radius`, `turns` times in `seconds` (negative:
// the other way), starting at `angle`, facing the way it goes.
LightWaveMotion circleWalk(float radius, float startAngle, float turnsPerSecond, float seconds) {
    LightWaveMotion motion;
    for (float t = 0.0f; t <= seconds + 0.01f; t += 0.25f) {
        const float a = startAngle + turnsPerSecond * t * 2.0f * kPi;
        const Vec3 place{radius * std::cos(a), 0.0f, radius * std::sin(a)};
        // The model faces -z unturned; heading pi - a faces along +a,
        // its mirror for the other way round.
        const float heading = turnsPerSecond >= 0 ? kPi - a : -a;
        motion.key(t, place, {heading, 0.0f, 0.0f}, {1, 1, 1}, LightWaveShape::linear);
    }
    return motion;
}

constexpr float kArenaSeconds = 10.0f;

std::string arenaScene() {
    LightWaveScene scene;
    scene.lastFrame = static_cast<int>(kArenaSeconds * 30);
    scene.ambientColour = {0.55f, 0.5f, 0.7f};
    scene.ambientIntensity = {0.45f, {}};
    scene.objects.push_back({.file = "media/arena_floor.lwo"});
    scene.objects.push_back({.file = "media/arena_stones.lwo"});
    scene.objects.push_back({.nullName = "monk01", .motion = circleWalk(3.2f, 0.0f, 1.0f / 12.0f, kArenaSeconds)});
    scene.objects.push_back({.nullName = "monk02", .motion = circleWalk(2.1f, kPi, -1.0f / 9.0f, kArenaSeconds)});
    scene.objects.push_back({.nullName = "Focus", .motion = LightWaveMotion::at({0.0f, 1.0f, 0.0f})});
    LightWaveLight sun{.name = "Dusk", .colour = {1.0f, 0.8f, 0.65f}, .intensity = {1.0f, {}}};
    sun.motion = LightWaveMotion::at({0, 0, 0}, {0.9f, 0.6f, 0.0f});
    scene.lights.push_back(sun);
    // The camera circles a quarter turn inside the stones, closing in, a
    // little above the monks' heads: well inside the ring (the stones stand
    // at 6) and outside the outer monk's circle (3.2), so nothing passes
    // through it.
    LightWaveCamera camera;
    camera.zoom = {lightWaveZoomForFov(50.0f), {}};
    camera.target = 4;
    LightWaveMotion orbit;
    for (float t = 0.0f; t <= kArenaSeconds + 0.01f; t += 0.5f) {
        const float a = -kPi / 2 - 0.15f + t / kArenaSeconds * (kPi / 2);
        const float r = 4.5f - 0.8f * t / kArenaSeconds;
        orbit.key(t, {r * std::cos(a), 2.1f - 0.5f * t / kArenaSeconds, r * std::sin(a)}, {}, {1, 1, 1},
                  LightWaveShape::linear);
    }
    camera.motion = orbit;
    scene.cameras.push_back(camera);
    return writeLightWaveScene(scene);
}

// The walking monk in a deep red robe, pale face and hands, dark eyes and belt, walking one
// cycle per second at the arena's 30 ticks per second.
std::string monkModel() {
    const XMaterial robe{.faceColour = {0.55f, 0.14f, 0.1f, 1.0f}, .power = 8, .specular = {0.1f, 0.05f, 0.05f}};
    const XMaterial face{.faceColour = {0.9f, 0.72f, 0.58f, 1.0f}, .power = 8, .specular = {0.1f, 0.1f, 0.1f}};
    const XMaterial dark{.faceColour = {0.08f, 0.05f, 0.04f, 1.0f}, .power = 20, .specular = {0.3f, 0.3f, 0.3f}};
    return writeXFile(characterXFile(walkingCharacter(), "Monk", "Walk", {robe, face, dark}, 30));
}

// ------------------------------------------------------------------ forest

// The mist the sky and the fog share.
constexpr double kMist[3] = {0.62, 0.7, 0.66};

PixelBlock mistSide() {
    return paint(256, 256, [](double x, double y, double& r, double& g, double& b) {
        const double up = smooth(0.0, 0.5, y);
        const double cloud = 0.08 * fractalNoise(x, y, 4, 4, 51) * (1.0 - up);
        r = 0.42 + (kMist[0] - 0.42) * up + cloud;
        g = 0.55 + (kMist[1] - 0.55) * up + cloud;
        b = 0.62 + (kMist[2] - 0.62) * up + cloud;
    });
}

PixelBlock mistTop() {
    return paint(64, 64, [](double, double, double& r, double& g, double& b) {
        r = 0.42;
        g = 0.55;
        b = 0.62;
    });
}

PixelBlock mossPicture() {
    return paint(256, 256, [](double x, double y, double& r, double& g, double& b) {
        const double n = fractalNoise(x, y, 8, 5, 71);
        r = 0.18 + 0.2 * n;
        g = 0.3 + 0.28 * n;
        b = 0.12 + 0.1 * n;
    });
}

// A wood round a clearing: trunks and layered crowns scattered with a fixed
// sequence, none on the camera's path; the camera walks slowly in.
std::vector<std::uint8_t> forestScene() {
    Studio3DSScene scene;
    scene.materials.push_back({.name = "Moss", .ambient = {0.3f, 0.4f, 0.3f}, .diffuse = {0.8f, 0.9f, 0.75f},
                               .texture = "media/forest_moss.jpg"});
    scene.materials.push_back({.name = "Bark", .ambient = {0.2f, 0.15f, 0.1f}, .diffuse = {0.4f, 0.3f, 0.2f}});
    scene.materials.push_back({.name = "Leaves", .ambient = {0.1f, 0.2f, 0.12f}, .diffuse = {0.2f, 0.42f, 0.22f}});
    Mesh ground = terrain(60, 60, 30, 30, [](float x, float z) { return 0.3f * std::sin(x * 0.3f) * std::cos(z * 0.25f); },
                          10.0f);
    scene.meshes.push_back({.name = "Ground", .mesh = ground, .materials = {"Moss"}});

    Mesh trees;
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>((seed >> 8) & 0xFFFF) / 65535.0f;
    };
    for (int i = 0; i < 46; ++i) {
        const float a = next() * 2.0f * kPi;
        const float r = 4.0f + next() * 18.0f;
        const float x = r * std::cos(a), z = r * std::sin(a);
        if (std::fabs(x) < 2.2f && z < 3.0f) continue;  // the camera's path
        const float height = 3.5f + 2.5f * next();
        Mesh trunk = tube(0.18f + 0.08f * next(), -0.3f, height, 12);
        transformMesh(trunk, matrixTranslation(x, 0.0f, z));
        appendMesh(trees, trunk, 0);
        for (int k = 0; k < 3; ++k) {
            const float size = 1.6f - 0.4f * k;
            Mesh crown = sphere(size, 16, 10);
            transformMesh(crown, matrixScaling(1.0f, 0.8f, 1.0f) *
                                     matrixTranslation(x, height - 1.0f + 0.9f * k, z));
            appendMesh(trees, crown, 1);
        }
    }
    scene.meshes.push_back({.name = "Trees", .mesh = trees, .materials = {"Bark", "Leaves"}});
    scene.cameras.push_back({.name = "Eye", .position = {0, 1.8f, -14}, .target = {0, 2.2f, 4}, .lens = 55});
    scene.firstFrame = 0;
    scene.lastFrame = 300;
    scene.nodes = {{.name = "Ground"},
                   {.name = "Trees"},
                   {.kind = Studio3DSNodeKind::camera, .name = "Eye",
                    .position = {{0, {0.0f, 1.8f, -14.0f}}, {300, {0.3f, 1.6f, -6.5f}}}},
                   {.kind = Studio3DSNodeKind::cameraTarget, .name = "Eye",
                    .position = {{0, {0.0f, 2.2f, 4.0f}}, {300, {-0.5f, 2.6f, 6.0f}}}}};
    return writeStudio3DS(scene);
}

}  // namespace

Segment gathering() {
    return {
        .name = "gathering",
        .length = 9 * kBar,
        .music = {.chords = {kDMinor, kAMinor, kDMinor, kEMajor},
                  .pad = 0.8,
                  .bass = Bass::pulsing,
                  .drums = Drums::full,
                  .arpeggio = 0.8,
                  .bells = 0.5,
                  .lead = 1.0,
                  .leadOctave = 1,
                  .level = 1.3,
                  .main = true},
        .writeMedia = [](MediaFolder& media) {
            bool ok = writeTransitionMedia(media) && media.writeJpeg("arena_stone.jpg", stonePicture()) &&
                      media.writeJpeg("forest_particle.jpg", glowPicture(), 100) &&
                      media.writeBytes("arena_floor.lwo", arenaFloor()) &&
                      media.writeBytes("arena_stones.lwo", arenaStones()) &&
                      media.writeText("arena.lws", arenaScene()) && media.writeText("monk.x", monkModel()) &&
                      media.writeJpeg("forest_moss.jpg", mossPicture()) &&
                      media.writeBytes("forest.3ds", forestScene());
            for (const char* side : {"left", "right", "front", "back"})
                ok = ok && media.writeTga(std::string("ground_") + side + ".tga", duskSide()) &&
                     media.writeTga(std::string("forest_") + side + ".tga", mistSide());
            return ok && media.writeTga("ground_up.tga", duskTop()) && media.writeTga("forest_up.tga", mistTop());
        },
        .layers = [] {
            return R"(
<layer start="0" end="18">
  <effect id="arena" start="0" end="9">
    <property usefog="1"/><property fogcolor="0.62,0.38,0.42,1"/><property fogmin="9"/><property fogmax="34"/>
  </effect>
  <effect id="forest" start="9" end="18">
    <property speed="30"/><property fogcolor="0.62,0.7,0.66,1"/><property fogmin="5"/><property fogmax="30"/>
  </effect>
</layer>
<!-- a dusky bar wipes across the cut -->)" + wipeThrough("0.2,0.1,0.16", WipeFrom::left, -0.5, 1.0) + fadeThrough("0,0,0", 8.25, 1.5);
        },
    };
}

}  // namespace kelmar::production::segments
