// Every media writer's motions in the units its reader expects: a model keyed
// with a known turn and place, written by the LightWave (object and scene),
// 3D Studio and .x writers, loaded back through the engine's own loaders and
// posed at the key's time, stands where it was keyed. An angle written in the
// wrong unit (degrees where radians are read) turns the model tens of times
// too far and fails here.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>

#include "scene/SkinnedModel.h"
#include "mediawriters/LightWaveObjectWriter.h"
#include "mediawriters/LightWaveSceneWriter.h"
#include "mediawriters/Shapes.h"
#include "mediawriters/Studio3DSWriter.h"
#include "mediawriters/XFileWriter.h"
#include "platform/math/Angles.h"
#include "scene/lightwave/LightWave6SceneLoader.h"
#include "scene/studio3ds/Studio3DSLoader.h"
#include "support/SuiteDisplayTest.h"
#include "support/DiskMedia.h"
#include "support/TestSupport.h"

namespace kelmar::media {
namespace {

// Heading (about y), pitch (about x), bank (about z) in radians, and a place.
// The engine turns a LightWave item by its pitch, then heading, then bank;
// the quaternion formats are given that same orientation.
struct Pose {
    Vec3 headingPitchBank{};
    Vec3 position{};
};

// Each writer keys three poses a second apart: at rest at the origin, the
// pose under test, and a later one; the model is read at the middle key.
constexpr Pose kRest{};
constexpr Pose kLater{{0.4f, -0.2f, 0.1f}, {-2.0f, 0.5f, 4.0f}};

Matrix orientationMatrix(const Pose& p) {
    return matrixRotationEuler(p.headingPitchBank.y, p.headingPitchBank.x, p.headingPitchBank.z);
}
Quaternion orientation(const Pose& p) { return quaternionRotationMatrix(orientationMatrix(p)); }

// The model's world matrix at the middle key (all zero when nothing loaded).
using WriteAndLoad = std::function<Matrix(const Pose&)>;

Matrix throughLightWave(const Pose& pose) {
    test::TempDir dir;
    LightWaveSurface plain;
    plain.name = "Plain";
    const std::vector<std::uint8_t> object = writeLightWaveObject(lightWaveObject(box(1, 1, 1), {plain}));
    test::writeFileBytes(dir / "box.lwo", std::vector<unsigned char>(object.begin(), object.end()));
    LightWaveScene s;
    LightWaveSceneObject box{.file = "box.lwo"};
    box.motion = LightWaveMotion{};
    float second = 0.0f;
    for (const Pose& p : {kRest, pose, kLater})
        box.motion.key(second++, p.position, p.headingPitchBank, {1, 1, 1}, LightWaveShape::linear);
    s.objects = {box};
    s.cameras = {LightWaveCamera{}};
    test::writeFileText(dir / "scene.lws", writeLightWaveScene(s));

    auto loader = makeRef<LightWave6SceneLoader>();
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(loader->load(test::diskMedia(), (dir / "scene.lws").string()));
    const Ref<Scene> scene = loader->build(test::diskMedia(), nullptr, TextureLoadParams::single());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    if (!scene || scene->objectCount() == 0) return {};
    FrameContext ctx{0, 1.0f, 0.0f};
    scene->update(ctx);
    return scene->objectAt(0)->world();
}

Matrix throughStudio3DS(const Pose& pose) {
    constexpr std::uint32_t kFramesPerKey = 30;
    Studio3DSScene s;
    s.meshes = {{"Box", box(1, 1, 1), {}}};
    Studio3DSNode node{.kind = Studio3DSNodeKind::mesh, .name = "Box"};
    std::uint32_t frame = 0;
    for (const Pose& p : {kRest, pose, kLater}) {
        node.position.push_back({frame, p.position});
        node.rotation.push_back({frame, orientation(p)});
        frame += kFramesPerKey;
    }
    s.nodes = {node};
    const std::vector<std::uint8_t> bytes = writeStudio3DS(s);

    auto loader = makeRef<Studio3DSLoader>();
    ::testing::internal::CaptureStderr();
    loader->loadBytes(bytes.data(), bytes.size(), "box.3ds", nullptr);
    const Ref<Scene> scene = loader->build(nullptr, TextureLoadParams::single());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    if (!scene || scene->objectCount() == 0) return {};
    FrameContext ctx{0, static_cast<float>(kFramesPerKey), 0.0f};  // the scene's clock counts frames
    scene->update(ctx);
    return scene->objectAt(0)->world();
}

Matrix throughXFile(const Pose& pose) {
    constexpr std::uint32_t kTicksPerSecond = 4800;
    XFile file;
    file.ticksPerSecond = kTicksPerSecond;
    file.frames = {XFrame{.name = "Box", .meshes = {XMesh{.name = "BoxMesh", .mesh = box(1, 1, 1)}}}};
    XAnimation animation{.frame = "Box", .loops = false};
    std::uint32_t tick = 0;
    for (const Pose& p : {kRest, pose, kLater}) {
        animation.rotation.push_back({tick, orientation(p)});
        animation.position.push_back({tick, p.position});
        tick += kTicksPerSecond;
    }
    file.animationSets = {XAnimationSet{.name = "Move", .animations = {animation}}};
    const std::string text = writeXFile(file);

    SkinnedModel model;
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(model.loadBytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), "box.x", nullptr));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    if (!model.loaded()) return {};
    model.setSpeed(static_cast<float>(kTicksPerSecond));
    model.pose(1.0f);
    const ModelFrame* frame = findFrame(*model.root(), "Box");
    return frame ? frame->combined : Matrix{};
}

struct Case {
    const char* writer;
    WriteAndLoad writeAndLoad;
    const char* pose;
    Pose keyed;
};

class WriterUnits : public test::SuiteDisplayTest, public ::testing::WithParamInterface<Case> {};

TEST_P(WriterUnits, AModelStandsAndTurnsAsKeyed) {
    const Case& c = GetParam();
    const Matrix world = c.writeAndLoad(c.keyed);
    const Matrix expected = orientationMatrix(c.keyed);
    const Vec3 at = vec3TransformCoord({0, 0, 0}, world);
    EXPECT_NEAR(at.x, c.keyed.position.x, 1e-3f);
    EXPECT_NEAR(at.y, c.keyed.position.y, 1e-3f);
    EXPECT_NEAR(at.z, c.keyed.position.z, 1e-3f);
    for (const Vec3& axis : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}}) {
        const Vec3 got = vec3TransformNormal(axis, world), want = vec3TransformNormal(axis, expected);
        EXPECT_NEAR(got.x, want.x, 1e-3f) << axis.x << "," << axis.y << "," << axis.z;
        EXPECT_NEAR(got.y, want.y, 1e-3f) << axis.x << "," << axis.y << "," << axis.z;
        EXPECT_NEAR(got.z, want.z, 1e-3f) << axis.x << "," << axis.y << "," << axis.z;
    }
}

constexpr Pose kQuarterTurn{{kPi / 2, 0.0f, 0.0f}, {1.0f, 2.0f, 3.0f}};
constexpr Pose kTipped{{1.2f, 0.4f, -0.3f}, {-3.0f, 1.5f, 0.25f}};
constexpr Pose kNearlyHalfTurn{{3.0f, 0.0f, 0.6f}, {0.0f, -1.0f, 6.0f}};

INSTANTIATE_TEST_SUITE_P(
    EveryWriter, WriterUnits,
    ::testing::Values(Case{"LightWave", throughLightWave, "QuarterTurn", kQuarterTurn},
                      Case{"LightWave", throughLightWave, "Tipped", kTipped},
                      Case{"LightWave", throughLightWave, "NearlyHalfTurn", kNearlyHalfTurn},
                      Case{"Studio3DS", throughStudio3DS, "QuarterTurn", kQuarterTurn},
                      Case{"Studio3DS", throughStudio3DS, "Tipped", kTipped},
                      Case{"Studio3DS", throughStudio3DS, "NearlyHalfTurn", kNearlyHalfTurn},
                      Case{"XFile", throughXFile, "QuarterTurn", kQuarterTurn},
                      Case{"XFile", throughXFile, "Tipped", kTipped},
                      Case{"XFile", throughXFile, "NearlyHalfTurn", kNearlyHalfTurn}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.writer) + info.param.pose; });

}  // namespace
}  // namespace kelmar::media
