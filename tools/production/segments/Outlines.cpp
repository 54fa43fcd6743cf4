// Two scenes drawn with dark outlines. A coral blob wobbles and tumbles in a
// small plastered room with a slate-blue tiled floor, lit by warm lamps;
// then a teal knot rocks gently above olive hills that fade into a rosy
// evening haze, rippling faintly. (No sky box: on a software renderer it
// costs as much as the rest of the frame.)

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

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

// The evening sky over the hills: dusky violet overhead, the rosy haze the
// fog shares at the horizon, long pale clouds between.
PixelBlock eveningSkyPicture() {
    return paint(640, 480, [](double x, double y, double& r, double& g, double& b) {
        const double down = std::clamp(y / 0.5, 0.0, 1.0);
        const double cloud = std::clamp((fractalNoise(x, y * 3.0, 3, 5, 61) - 0.45) * 3.0, 0.0, 1.0) * (1.0 - down);
        r = 0.36 + (0.86 - 0.36) * down + 0.35 * cloud;
        g = 0.3 + (0.62 - 0.3) * down + 0.3 * cloud;
        b = 0.5 + (0.56 - 0.5) * down + 0.25 * cloud;
    });
}

std::vector<std::uint8_t> blobObject() {
    LightWaveSurface skin{.name = "Blob",
                          .colour = {1.0f, 1.0f, 1.0f},
                          .colourMap = LightWaveImageMap{.image = "media/outlines/blob.tga",
                                                         .projection = LightWaveProjection::spherical}};
    return writeLightWaveObject(lightWaveObject(sphere(0.5f, 40, 24), {skin}));
}

// The room's lamps: four warm ones near the corners and one held under the
// blob (the effect keeps the fifth there), with their colours.
struct Lamp {
    Vec3 at, colour;
};
constexpr Lamp kLamps[] = {{{-2.2f, 2.4f, -1.5f}, {0.5f, 0.39f, 0.28f}}, {{2.2f, 2.4f, -1.5f}, {0.5f, 0.35f, 0.3f}},
                           {{-2.2f, 2.0f, 2.2f}, {0.48f, 0.4f, 0.3f}},   {{2.2f, 2.0f, 2.2f}, {0.5f, 0.38f, 0.28f}},
                           {{0.0f, 1.1f, 0.0f}, {0.6f, 0.33f, 0.27f}}};

// A side of the 6 x 3.2 x 6 room standing on the floor at y = 0: its centre,
// its two in-plane axes (half lengths) and the normal pointing into the room.
struct RoomSide {
    const char* name;
    Vec3 centre, u, v, inward;
};
constexpr RoomSide kRoomSides[] = {
    {"floor", {0, 0, 0}, {3, 0, 0}, {0, 0, 3}, {0, 1, 0}},
    {"ceiling", {0, 3.2f, 0}, {3, 0, 0}, {0, 0, -3}, {0, -1, 0}},
    {"left", {-3, 1.6f, 0}, {0, 0, 3}, {0, -1.6f, 0}, {1, 0, 0}},
    {"right", {3, 1.6f, 0}, {0, 0, -3}, {0, -1.6f, 0}, {-1, 0, 0}},
    {"back", {0, 1.6f, 3}, {3, 0, 0}, {0, -1.6f, 0}, {0, 0, -1}},
    {"front", {0, 1.6f, -3}, {-3, 0, 0}, {0, -1.6f, 0}, {0, 0, 1}},
};

std::string roomPictureName(const RoomSide& side) { return std::string("outlines/room_") + side.name + ".tga"; }

// A side as it looks lit: slate-blue tiles with pale grout on the floor,
// warm plaster elsewhere, under soft pools from the lamps (falling off
// smoothly with distance and angle) and a dim warm fill. Baked into the
// picture: the device's lamps end sharply at their range and light only
// the corners of triangles, which drew stepped pools on the walls.
PixelBlock roomPicture(const RoomSide& side) {
    const bool floor = side.inward.y > 0.5f;
    const std::uint32_t width = 512, height = floor ? 512 : 256;
    return paint(width, height, [&](double x, double y, double& r, double& g, double& b) {
        const Vec3 at = side.centre + static_cast<float>(2.0 * x - 1.0) * side.u + static_cast<float>(2.0 * y - 1.0) * side.v;
        double light[3] = {0.16, 0.13, 0.13};
        for (const Lamp& lamp : kLamps) {
            const Vec3 to = lamp.at - at;
            const double d = vec3Length(to);
            const double facing = std::max(0.0, static_cast<double>(vec3Dot(to, side.inward)) / std::max(d, 1e-3));
            const double reach = facing / (1.0 + d * d / 1.4);
            light[0] += 1.3 * lamp.colour.x * reach;
            light[1] += 1.3 * lamp.colour.y * reach;
            light[2] += 1.3 * lamp.colour.z * reach;
        }
        double albedo[3];
        if (floor) {
            const double n = fractalNoise(x, y, 8, 3, 5);
            const auto grout = [](double v) { return std::fabs(v * 12.0 - std::round(v * 12.0)) < 0.04; };
            if (grout(x) || grout(y)) albedo[0] = 0.75, albedo[1] = 0.78, albedo[2] = 0.8;
            else albedo[0] = 0.28 + 0.1 * n, albedo[1] = 0.36 + 0.1 * n, albedo[2] = 0.55 + 0.12 * n;
        } else {
            const double n = fractalNoise(x, y, 8, 4, 9);
            albedo[0] = 0.86 + 0.08 * n, albedo[1] = 0.76 + 0.08 * n, albedo[2] = 0.64 + 0.08 * n;
        }
        r = albedo[0] * light[0];
        g = albedo[1] * light[1];
        b = albedo[2] * light[2];
    });
}

// The inside of the room, each side a surface of its own showing its lit
// picture in full (luminous, so the device's lamps add nothing to it).
std::vector<std::uint8_t> roomObject() {
    Mesh room;
    std::vector<LightWaveSurface> surfaces;
    for (std::size_t i = 0; i < std::size(kRoomSides); ++i) {
        const RoomSide& side = kRoomSides[i];
        Mesh plane = parametricSurface(12, 8, [&](float u, float v, Vec3& position, Vec3& normal) {
            position = side.centre + (2.0f * u - 1.0f) * side.u + (2.0f * v - 1.0f) * side.v;
            normal = side.inward;
        });
        appendMesh(room, plane, static_cast<std::uint32_t>(i));
        surfaces.push_back({.name = side.name,
                            .colour = {1.0f, 1.0f, 1.0f},
                            .diffuse = 0.0f,
                            .luminosity = 0.88f,  // with the scene's ambient light, the picture as painted
                            .colourMap = LightWaveImageMap{.image = MediaFolder::scriptName(roomPictureName(side))}});
    }
    return writeLightWaveObject(lightWaveObject(room, surfaces));
}

std::string roomScene() {
    LightWaveScene scene;
    scene.ambientIntensity = {0.12f, {}};
    scene.objects.push_back({.file = "media/outlines/room.lwo"});
    for (const Lamp& l : kLamps) {
        LightWaveLight lamp;
        lamp.name = "Lamp";
        lamp.type = LightWaveLightType::point;
        lamp.colour = l.colour;
        lamp.motion = LightWaveMotion::at(l.at);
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
        .music = {.chords = {kDMinor, kFMajor, kCMajor, kGMajor}, .pad = 0.6, .bass = Bass::pulsing, .drums = Drums::full, .arpeggio = 0.7, .lead = 1.0, .level = 1.1, .main = true},
        .writeMedia = [](MediaFolder& media) {
            bool ok = true;
            for (const RoomSide& side : kRoomSides) ok = ok && media.writeTga(roomPictureName(side), roomPicture(side));
            return ok && media.writeJpeg("outlines/sky.jpg", eveningSkyPicture()) &&
                   media.writeTga("outlines/blob.tga", blobPicture()) &&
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
  <effect id="image" start="8" end="16">
    <property filename="media/outlines/sky.jpg"/>
    <property color="1,1,1,1"/>
  </effect>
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
