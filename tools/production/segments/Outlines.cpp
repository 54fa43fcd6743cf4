// Two scenes drawn with dark outlines. A coral blob wobbles and tumbles in a
// small plastered room with a slate-blue tiled floor, lit by dim warm lamps;
// then a teal knot rocks gently above olive hills that fade into a rosy
// evening haze, rippling faintly. (No sky box: on a software renderer it
// costs as much as the rest of the frame.)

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

// Coral marbled with cream, seamless around the blob.
PixelBlock blobPicture() {
    return paint(256, 128, [](double x, double y, double& r, double& g, double& b) {
        const double n = fractalNoise(x, y, 6, 4, 11);
        const double vein = 0.5 + 0.5 * std::sin((x * 4.0 + y * 2.0 + n * 3.0) * kPi);
        r = 0.95 + 0.05 * vein;
        g = 0.45 + 0.35 * vein;
        b = 0.35 + 0.3 * vein;
    });
}

// Slate-blue floor tiles with pale grout.
PixelBlock tilePicture() {
    return paint(128, 128, [](double x, double y, double& r, double& g, double& b) {
        const double n = fractalNoise(x, y, 8, 3, 5);
        const auto grout = [](double v) { return std::fabs(v * 4.0 - std::round(v * 4.0)) < 0.03; };
        if (grout(x) || grout(y)) {
            r = 0.75, g = 0.78, b = 0.8;
            return;
        }
        r = 0.28 + 0.1 * n;
        g = 0.36 + 0.1 * n;
        b = 0.55 + 0.12 * n;
    });
}

// Teal bands along the knot.
PixelBlock tealPicture() {
    return paint(256, 32, [](double x, double, double& r, double& g, double& b) {
        const double band = 0.5 + 0.5 * std::sin(x * 24.0 * kPi);
        r = 0.1 + 0.1 * band;
        g = 0.5 + 0.2 * band;
        b = 0.55 + 0.15 * band;
    });
}

// Dark olive grass for the hills.
PixelBlock grassPicture() {
    return paint(128, 128, [](double x, double y, double& r, double& g, double& b) {
        const double n = fractalNoise(x, y, 16, 4, 23);
        r = 0.3 + 0.2 * n;
        g = 0.38 + 0.25 * n;
        b = 0.16 + 0.1 * n;
    });
}

std::vector<std::uint8_t> blobObject() {
    LightWaveSurface skin{.name = "Blob",
                          .colour = {1.0f, 1.0f, 1.0f},
                          .colourMap = LightWaveImageMap{.image = "media/outlines/blob.tga",
                                                         .projection = LightWaveProjection::spherical}};
    return writeLightWaveObject(lightWaveObject(sphere(0.5f, 40, 24), {skin}));
}

// The inside of a 6 x 3.2 x 6 box standing on the floor at y = 0, each side
// a fine grid: the lamps reach only 2.1 units, and the device lights the
// corners of triangles, so large triangles would stay dark.
std::vector<std::uint8_t> roomObject() {
    Mesh room;
    // Each side from its centre, its two in-plane axes (half lengths) and the
    // normal pointing into the room.
    const struct {
        Vec3 centre, u, v, inward;
    } sides[] = {
        {{0, 0, 0}, {3, 0, 0}, {0, 0, 3}, {0, 1, 0}},      {{0, 3.2f, 0}, {3, 0, 0}, {0, 0, -3}, {0, -1, 0}},
        {{-3, 1.6f, 0}, {0, 0, 3}, {0, -1.6f, 0}, {1, 0, 0}}, {{3, 1.6f, 0}, {0, 0, -3}, {0, -1.6f, 0}, {-1, 0, 0}},
        {{0, 1.6f, 3}, {3, 0, 0}, {0, -1.6f, 0}, {0, 0, -1}}, {{0, 1.6f, -3}, {-3, 0, 0}, {0, -1.6f, 0}, {0, 0, 1}},
    };
    for (std::size_t i = 0; i < std::size(sides); ++i) {
        const auto& side = sides[i];
        Mesh plane = parametricSurface(24, 16, [&](float u, float v, Vec3& position, Vec3& normal) {
            position = side.centre + (2.0f * u - 1.0f) * side.u + (2.0f * v - 1.0f) * side.v;
            normal = side.inward;
        });
        for (Vec2& uv : plane.uvs) uv = Vec2{uv.x * 3.0f, uv.y * 3.0f};
        appendMesh(room, plane, i == 0 ? 0 : 1);
    }
    // Only the floor is tiled: a textured wall costs as much again to draw
    // as the whole rest of the frame on a software renderer.
    LightWaveSurface floor{.name = "Floor",
                           .colour = {1.0f, 1.0f, 1.0f},
                           .specular = 0.2f,
                           .colourMap = LightWaveImageMap{.image = "media/outlines/tiles.tga"}};
    LightWaveSurface walls{.name = "Walls", .colour = {0.9f, 0.8f, 0.7f}, .specular = 0.1f};  // warm plaster
    return writeLightWaveObject(lightWaveObject(room, {floor, walls}));
}

std::string roomScene() {
    LightWaveScene scene;
    scene.ambientIntensity = {0.12f, {}};
    scene.objects.push_back({.file = "media/outlines/room.lwo"});
    // Four warm lamps near the corners, and one held under the blob.
    const Vec3 lamps[] = {{-2.2f, 2.4f, -1.5f}, {2.2f, 2.4f, -1.5f}, {-2.2f, 2.0f, 2.2f}, {2.2f, 2.0f, 2.2f},
                          {0.0f, 1.1f, 0.0f}};
    // Dim: the lamps stop sharply at their range, at most of their strength,
    // so bright ones would edge their pools with steps.
    const Vec3 colours[] = {{0.5f, 0.39f, 0.28f}, {0.5f, 0.35f, 0.3f}, {0.48f, 0.4f, 0.3f}, {0.5f, 0.38f, 0.28f},
                            {0.6f, 0.33f, 0.27f}};
    for (int i = 0; i < 5; ++i) {
        LightWaveLight lamp;
        lamp.name = "Lamp";
        lamp.type = LightWaveLightType::point;
        lamp.colour = colours[i];
        lamp.motion = LightWaveMotion::at(lamps[i]);
        scene.lights.push_back(lamp);
    }
    // A slow swing from the left to the right of the blob, looking at it.
    LightWaveCamera camera;
    camera.zoom = {lightWaveZoomForFov(55.0f), {}};
    camera.motion = LightWaveMotion{}
                        .key(0.0f, {-1.6f, 2.1f, -2.6f}, {0.55f, 0.2f, 0.0f})
                        .key(8.0f, {1.6f, 1.9f, -2.6f}, {-0.55f, 0.14f, 0.0f});
    scene.cameras.push_back(camera);
    return writeLightWaveScene(scene);
}

std::string blobScene() {
    LightWaveScene scene;
    scene.objects.push_back({.file = "media/outlines/blob.lwo"});
    scene.cameras.push_back(LightWaveCamera{});
    return writeLightWaveScene(scene);
}

// Rolling hills (the first mesh) and the knot that rocks above them (the second).
std::vector<std::uint8_t> hillsObject() {
    const Mesh hills = terrain(60.0f, 60.0f, 32, 32, [](float x, float z) {
        return 0.6f * std::sin(x * 0.35f) * std::cos(z * 0.28f) + 0.02f * (x * x + z * z) * 0.2f - 0.4f;
    }, 8.0f);
    LightWaveSurface grass{.name = "Grass",
                           .colour = {1.0f, 1.0f, 1.0f},
                           .colourMap = LightWaveImageMap{.image = "media/outlines/grass.tga"}};
    return writeLightWaveObject(lightWaveObject(hills, {grass}));
}

std::vector<std::uint8_t> knotObject() {
    LightWaveSurface teal{.name = "Teal",
                          .colour = {1.0f, 1.0f, 1.0f},
                          .specular = 0.4f,
                          .colourMap = LightWaveImageMap{.image = "media/outlines/teal.tga"}};
    return writeLightWaveObject(lightWaveObject(torusKnot(2, 3, 0.9f, 0.28f, 128, 12), {teal}));
}

std::string groundScene() {
    LightWaveScene scene;
    scene.ambientColour = {0.95f, 0.75f, 0.65f};
    scene.ambientIntensity = {0.35f, {}};
    scene.objects.push_back({.file = "media/outlines/hills.lwo"});
    scene.objects.push_back({.file = "media/outlines/knot.lwo", .motion = LightWaveMotion::at({0.0f, 1.6f, 0.0f})});
    LightWaveLight sun;
    sun.colour = {1.0f, 0.85f, 0.7f};
    sun.motion = LightWaveMotion::at({0.0f, 0.0f, 0.0f}, {-0.7f, 0.6f, 0.0f});
    scene.lights.push_back(sun);
    // Round the knot at a third of a turn, a little above it.
    LightWaveCamera camera;
    camera.zoom = {lightWaveZoomForFov(50.0f), {}};
    LightWaveMotion orbit;
    for (int k = 0; k <= 4; ++k) {
        const float t = 2.0f * static_cast<float>(k);
        const float a = 0.26f * t - 0.9f;
        orbit.key(t, {6.0f * std::sin(a), 2.6f, -6.0f * std::cos(a)}, {-a, 0.12f, 0.0f});
    }
    camera.motion = orbit;
    scene.cameras.push_back(camera);
    return writeLightWaveScene(scene);
}

}  // namespace

Segment outlines() {
    return {
        .name = "outlines",
        .length = 8 * kBar,
        .music = {.chords = {kDMinor, kFMajor, kCMajor, kGMajor}, .pad = 0.6, .bass = Bass::pulsing, .drums = Drums::full, .arpeggio = 0.7},
        .writeMedia = [](MediaFolder& media) {
            return media.writeTga("outlines/blob.tga", blobPicture()) &&
                   media.writeTga("outlines/tiles.tga", tilePicture()) &&
                   media.writeTga("outlines/grass.tga", grassPicture()) &&
                   media.writeTga("outlines/teal.tga", tealPicture()) &&
                   media.writeBytes("outlines/blob.lwo", blobObject()) &&
                   media.writeBytes("outlines/room.lwo", roomObject()) &&
                   media.writeBytes("outlines/hills.lwo", hillsObject()) &&
                   media.writeBytes("outlines/knot.lwo", knotObject()) &&
                   media.writeText("room.lws", roomScene()) && media.writeText("blobb.lws", blobScene()) &&
                   media.writeText("outlines/ground.lws", groundScene());
        },
        .layers = [] {
            return R"(
<layer start="0" end="16">
  <effect id="clearscreen" start="0" end="8"><property color="0,0,0,1"/><property clearop="7"/></effect>
  <effect id="clearscreen" start="8" end="16"><property color="0.86,0.62,0.56,1"/><property clearop="7"/></effect>
  <effect id="blobb" start="0" end="8"/>
  <effect id="groundscene" start="8" end="16">
    <property filename="media/outlines/ground.lws"/>
    <property uselighting="1"/>
    <property usefog="1"/>
    <property fogcolor="0.86,0.62,0.56,1"/>
    <property fogmin="12"/>
    <property fogmax="40"/>
  </effect>
</layer>)" + fadeScreen("0,0,0", 1.0, 0.0, 0.0, 1.0) + fadeThrough("0,0,0", 7.4, 1.2) +
                   fadeScreen("0,0,0", 0.0, 1.0, 15.0, 1.0) + "\n";
        },
    };
}

}  // namespace kelmar::production::segments
