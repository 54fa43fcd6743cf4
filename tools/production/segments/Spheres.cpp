// Sphere scenes: a cloudy blue globe turning inside a ring of moons under a
// pale fog, then the same globe, blended in gold, with the swirl of spiral
// tubes winding out of the middle of the picture.

#include <cmath>

#include "Pictures.h"
#include "Segment.h"
#include "Transitions.h"
#include "mediawriters/Shapes.h"
#include "mediawriters/Studio3DSWriter.h"

namespace kelmar::production::segments {

namespace {

using namespace kelmar::media;

// Deep blue seas under drifting white clouds, seamless both ways.
PixelBlock globePicture() {
    return paint(256, 128, [](double x, double y, double& r, double& g, double& b) {
        const double cloud = fractalNoise(x, y, 6, 5, 21);
        const double white = cloud > 0.55 ? std::min(1.0, (cloud - 0.55) * 4.0) : 0.0;
        r = 0.05 + 0.9 * white;
        g = 0.25 + 0.7 * white;
        b = 0.6 + 0.4 * white;
    });
}

// A soft chrome gradient for the swirl's reflections.
PixelBlock chromePicture() {
    return paint(128, 128, [](double x, double y, double& r, double& g, double& b) {
        const double d = std::hypot(x - 0.5, y - 0.5) * 2.0;
        const double shine = std::max(0.0, 1.0 - d);
        r = 0.3 + 0.7 * shine;
        g = 0.4 + 0.6 * shine;
        b = 0.6 + 0.4 * shine;
    });
}

// The globe at the centre, eight moons round it, all turning over 10 s; the
// camera a little above, looking at the globe.
std::vector<std::uint8_t> sphereScene() {
    Studio3DSScene scene;
    scene.materials.push_back({.name = "Globe", .diffuse = {1, 1, 1}, .texture = "media/globe.tga"});
    scene.materials.push_back({.name = "Moon", .diffuse = {0.8f, 0.85f, 0.9f}, .texture = "media/globe.tga"});
    scene.meshes.push_back({.name = "Globe", .mesh = sphere(1.6f, 32, 16), .materials = {"Globe"}});
    Mesh moons;
    for (int i = 0; i < 8; ++i) {
        Mesh moon = sphere(0.25f, 12, 6);
        const double a = i * 2.0 * kPi / 8.0;
        transformMesh(moon, matrixTranslation(static_cast<float>(3.2 * std::cos(a)), static_cast<float>(0.6 * std::sin(3 * a)),
                                              static_cast<float>(3.2 * std::sin(a))));
        appendMesh(moons, moon);
    }
    scene.meshes.push_back({.name = "Moons", .mesh = moons, .materials = {"Moon"}});
    scene.cameras.push_back({.name = "Eye", .position = {0, 2.5f, -8}, .target = {0, 0, 0}, .lens = 50});
    scene.firstFrame = 0;
    scene.lastFrame = 300;
    Studio3DSNode globe{.name = "Globe"};
    Studio3DSNode ring{.name = "Moons"};
    for (std::uint32_t k = 0; k <= 4; ++k) {
        const Quaternion turn = quaternionRotationAxis(Vec3{0, 1, 0}, static_cast<float>(k * kPi / 2));
        globe.rotation.push_back({k * 75, turn});
        ring.rotation.push_back({k * 75, quaternionRotationAxis(Vec3{0, 1, 0}, static_cast<float>(-k * kPi / 2))});
    }
    scene.nodes = {globe, ring,
                   {.kind = Studio3DSNodeKind::camera, .name = "Eye", .position = {{0, {0, 2.5f, -8}}}},
                   {.kind = Studio3DSNodeKind::cameraTarget, .name = "Eye", .position = {{0, {0, 0, 0}}}}};
    return writeStudio3DS(scene);
}

}  // namespace

Segment spheres() {
    return {
        .name = "spheres",
        .length = 7 * kBar,
        .music = {.chords = {kAMinor, kEMinor, kFMajor, kCMajor}, .pad = 0.8, .bass = Bass::pulsing, .drums = Drums::halfTime, .arpeggio = 0.5},
        .writeMedia = [](MediaFolder& media) {
            return media.writeTga("globe.tga", globePicture()) && media.writeTga("chrome.tga", chromePicture()) &&
                   media.writeBytes("sphere.3ds", sphereScene());
        },
        .layers = [] {
            return R"(
<layer start="0" end="14">
  <effect id="sphere" start="0" end="7"><property speed="30"/><property fogmin="6"/><property fogmax="14"/><property fogcolor="0.75,0.8,0.9,1"/></effect>
  <effect id="sphere2" start="7" end="14">
    <property swirltexture="media/chrome.tga"/><property speed="6"/><property blend="4"/><property color="1,0.8,0.4,1"/><property fogmin="6"/><property fogmax="14"/><property fogcolor="0.1,0.1,0.2,1"/>
  </effect>
</layer>)" + fadeThrough("1,1,1", 6.5, 1.0) + "\n";
        },
    };
}

}  // namespace kelmar::production::segments
