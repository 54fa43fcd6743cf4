// Sphere scenes: a cloudy blue globe turning inside a ring of moons under a
// pale fog, then the same globe, blended in gold, with the swirl of spiral
// tubes winding out of the middle of the picture.

#include <algorithm>
#include <cmath>
#include <vector>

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

// Deep space behind the globe: scattered stars of a few sizes over a faint
// blue and violet nebula.
PixelBlock spacePicture() {
    return paint(640, 480, [](double x, double y, double& r, double& g, double& b) {
        const double nebula = std::pow(fractalNoise(x, y, 3, 5, 77), 3.0);
        const double star = std::pow(std::max(0.0, fractalNoise(x, y, 160, 1, 79) - 0.8) / 0.2, 6.0);
        r = 0.01 + 0.12 * nebula + 0.9 * star;
        g = 0.01 + 0.05 * nebula + 0.9 * star;
        b = 0.04 + 0.22 * nebula + star;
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

// The triangles reordered from the lowest to the highest. Drawn in that
// order without a depth buffer or culling, a sphere seen from above its top
// shows its front: every line of sight that meets it goes down, so it
// leaves the sphere lower than it entered, and what is nearer is drawn
// later. Turning about the upright axis keeps the order right.
Mesh drawnBottomUp(Mesh mesh) {
    std::vector<std::size_t> order(mesh.triangles.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    const auto height = [&](std::size_t t) {
        const auto& corners = mesh.triangles[t];
        return mesh.positions[corners[0]].y + mesh.positions[corners[1]].y + mesh.positions[corners[2]].y;
    };
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return height(a) < height(b); });
    Mesh sorted = mesh;
    for (std::size_t i = 0; i < order.size(); ++i) {
        sorted.triangles[i] = mesh.triangles[order[i]];
        sorted.triangleGroups[i] = mesh.triangleGroups[order[i]];
    }
    return sorted;
}

// The globe at the centre, eight moons round it, turning over 10 s; the
// camera a little above, looking at the globe. The effect draws without a
// depth buffer, in the order of the meshes, so the moons (drawn after the
// globe) must never pass behind it as the camera sees it: their ring is
// tipped, its far side raised above the globe's top and its near side
// lowered in front of it, and it turns in its own plane.
std::vector<std::uint8_t> sphereScene() {
    Studio3DSScene scene;
    scene.materials.push_back({.name = "Globe", .diffuse = {1, 1, 1}, .texture = "media/globe.tga"});
    scene.materials.push_back({.name = "Moon", .diffuse = {0.8f, 0.85f, 0.9f}, .texture = "media/globe.tga"});
    scene.meshes.push_back({.name = "Globe", .mesh = drawnBottomUp(sphere(1.6f, 48, 24)), .materials = {"Globe"}});
    constexpr float kTip = 0.6f;  // radians; the far side rises
    const Matrix tip = matrixRotationX(-kTip);
    Mesh moons;
    for (int i = 0; i < 8; ++i) {
        Mesh moon = drawnBottomUp(sphere(0.25f, 24, 12));
        const double a = i * 2.0 * kPi / 8.0;
        const Vec3 at = vec3TransformCoord({static_cast<float>(3.4 * std::cos(a)), 0.0f, static_cast<float>(3.4 * std::sin(a))}, tip);
        transformMesh(moon, matrixTranslation(at.x, at.y, at.z));
        appendMesh(moons, moon);
    }
    scene.meshes.push_back({.name = "Moons", .mesh = moons, .materials = {"Moon"}});
    scene.cameras.push_back({.name = "Eye", .position = {0, 2.5f, -8}, .target = {0, 0, 0}, .lens = 50});
    scene.firstFrame = 0;
    scene.lastFrame = 300;
    Studio3DSNode globe{.name = "Globe"};
    Studio3DSNode ring{.name = "Moons"};
    const Vec3 ringAxis = vec3TransformNormal({0, 1, 0}, tip);
    // A twentieth of a turn a key, every 15 frames: turns that small leave
    // no doubt which way round each goes. The moons go round once, the
    // globe half as fast the other way.
    for (std::uint32_t k = 0; k <= 20; ++k) {
        const float turn = static_cast<float>(k * kPi / 10);
        globe.rotation.push_back({k * 15, quaternionRotationAxis(Vec3{0, 1, 0}, turn / 2)});
        ring.rotation.push_back({k * 15, quaternionRotationAxis(ringAxis, -turn)});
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
        .music = {.chords = {kAMinor, kEMinor, kFMajor, kCMajor}, .pad = 0.8, .bass = Bass::pulsing, .drums = Drums::halfTime, .arpeggio = 0.5, .level = 0.6},
        .writeMedia = [](MediaFolder& media) {
            return media.writeJpeg("space.jpg", spacePicture()) && media.writeTga("globe.tga", globePicture()) && media.writeTga("chrome.tga", chromePicture()) &&
                   media.writeBytes("sphere.3ds", sphereScene());
        },
        .layers = [] {
            return R"(
<layer start="0" end="14">
  <effect id="image" start="0" end="14">
    <property filename="media/space.jpg"/>
    <property color="1,1,1,1"/>
    <property scale="1.1,1.1,1">
      <keyframe channels="3"><key time="0" interp="3" channel="1.1,1.1,1"/><key time="14" interp="3" channel="1.25,1.25,1"/></keyframe>
    </property>
  </effect>
  <effect id="sphere" start="0" end="7"><property speed="30"/><property fogmin="6"/><property fogmax="14"/><property fogcolor="0.75,0.8,0.9,1"/></effect>
  <effect id="sphere2" start="7" end="14">
    <property swirltexture="media/chrome.tga"/><property speed="6"/><property blend="4"/><property color="1,0.8,0.4,1"/><property fogmin="6"/><property fogmax="14"/><property fogcolor="0.1,0.1,0.2,1"/>
  </effect>
</layer>)" + fadeThrough("1,1,1", 6.5, 1.0) + "\n";
        },
    };
}

}  // namespace kelmar::production::segments
