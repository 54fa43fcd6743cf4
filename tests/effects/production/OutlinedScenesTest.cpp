// blobb and groundscene: the wobble of known vertices worked out by hand, the
// wobble rewritten from the shape as loaded every frame, the stencil outline
// on Mesa (a dark rim around the wobbled blob and nowhere else, nothing in
// the later passes), the blob's room with too few lights, and the scene
// files groundscene reads or refuses.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "effects/EngineFixture.h"
#include "effects/production/blobb/Blobb.h"
#include "effects/parts/MeshWobble.h"
#include "effects/parts/StencilOutline.h"
#include "effects/production/groundscene/GroundScene.h"
#include "mediawriters/LightWaveObjectWriter.h"
#include "mediawriters/LightWaveSceneWriter.h"
#include "mediawriters/Studio3DSWriter.h"

namespace kelmar {
namespace {

using namespace kelmar::media;

MeshVertex restAt(Vec3 p, Vec3 n = {0.0f, 0.0f, -1.0f}) {
    return MeshVertex{p.x, p.y, p.z, n.x, n.y, n.z, 0xFF336699u, 0.25f, 0.75f, 0.5f, 0.5f};
}

TEST(Wobble, KnownVerticesMoveAsWorkedOut) {
    const WobbleShape blob = Blobb::kWobble, ground = GroundScene::kWobble;
    // Blob at t = 0: r = 1, the phases 0; x is driven by z / r = 0, y by
    // x / r = 0.6 (sin 1.5), z by y / r (z itself is 0).
    // Ground at t = 0 on (0, 0, 2): r = 2, A = 0.06; x by z / r = 1
    // (sin 3.5), y and z by 0: (0, 0, 2 x 1.06).
    const float gx = 0.06f * (std::sin(3.5f) + 1.0f);
    const struct {
        const char* what;
        WobbleShape shape;
        float t;
        Vec3 rest, expected;
    } cases[] = {
        {"blob, t 0", blob, 0.0f, {0.6f, 0.8f, 0.0f}, {1.2f, 0.8f * (2.0f + std::sin(1.5f)), 0.0f}},
        {"blob, on the x axis: twice as far", blob, 0.0f, {0.5f, 0.0f, 0.0f}, {0.75f, 0.0f, 0.0f}},
        {"blob, on the y axis at r 1: twice as far", blob, 0.0f, {0.0f, -1.0f, 0.0f}, {0.0f, -2.0f, 0.0f}},
        // t = 0.5: f = 1, phases 1.9, 1.8, 1.7; (0, 0, 1): z by y / r = 0.
        {"blob, t 0.5", blob, 0.5f, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 2.0f + std::sin(1.7f)}},
        {"blob, the origin stays", blob, 0.7f, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {"ground, t 0", ground, 0.0f, {0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 2.12f}},
        {"ground, the origin stays", ground, 3.0f, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const MeshVertex rest = restAt(c.rest, {0.6f, 0.8f, 0.0f});
        const MeshVertex out = wobbleVertex(rest, c.t, c.shape);
        EXPECT_NEAR(out.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(out.y, c.expected.y, 1e-5f);
        EXPECT_NEAR(out.z, c.expected.z, 1e-5f);
        EXPECT_EQ(out.colour, rest.colour);
        EXPECT_EQ(out.u0, rest.u0);
        EXPECT_EQ(out.v1, rest.v1);
    }
    // Normals: the blob's stay as loaded; the ground's go through the same
    // stretch added to themselves: (0.6 (1 + gx), 0.8 x 1.06, 0), made unit.
    const MeshVertex blobOut = wobbleVertex(restAt({0.0f, 0.0f, 2.0f}, {0.6f, 0.8f, 0.0f}), 0.0f, blob);
    EXPECT_EQ(blobOut.nx, 0.6f);
    EXPECT_EQ(blobOut.ny, 0.8f);
    const MeshVertex groundOut = wobbleVertex(restAt({0.0f, 0.0f, 2.0f}, {0.6f, 0.8f, 0.0f}), 0.0f, ground);
    const float nx = 0.6f * (1.0f + gx), ny = 0.8f * 1.06f, length = std::hypot(nx, ny);
    EXPECT_NEAR(groundOut.nx, nx / length, 1e-6f);
    EXPECT_NEAR(groundOut.ny, ny / length, 1e-6f);
    EXPECT_EQ(groundOut.nz, 0.0f);
}

TEST(GroundSceneRoll, TurnsAboutZByFortySinesOfAQuarterOfTime) {
    const struct {
        float t, roll;
    } cases[] = {{0.0f, 0.0f}, {10.0f, 40.0f * std::sin(0.25f)}, {-20.0f, 40.0f * std::sin(-0.5f)}};
    for (const auto& c : cases) {
        const Vec4 q = GroundScene::rollAt(c.t);
        EXPECT_EQ(q.x, 0.0f);
        EXPECT_EQ(q.y, 0.0f);
        EXPECT_NEAR(q.z, std::sin(c.roll / 2), 1e-5f) << c.t;
        EXPECT_NEAR(q.w, std::cos(c.roll / 2), 1e-5f) << c.t;
    }
}

// A flat diamond facing the camera: its centre at the origin and its four
// corners on the axes at distance 1, so the wobble at t = 0 doubles it.
Mesh diamond() {
    Mesh mesh;
    mesh.positions = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, -1, 0}, {-1, 0, 0}};
    mesh.normals.assign(5, Vec3{0, 0, -1});
    mesh.uvs.assign(5, Vec2{0, 0});
    mesh.triangles = {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}};
    mesh.triangleGroups.assign(4, 0);
    return mesh;
}

std::vector<std::uint8_t> whiteDiamondObject() {
    return writeLightWaveObject(
        lightWaveObject(diamond(), {LightWaveSurface{.name = "Blob", .colour = {1, 1, 1}, .doubleSided = true}}));
}

// 100 pixels per unit at the blob: zoom 2 gives 240 x 2 / 4.8 pixels per
// unit at 4.8 units; the camera looks along +z at the blob's height.
LightWaveCamera cameraOnBlob() {
    LightWaveCamera camera;
    camera.zoom = LightWaveValue{2.0f, {}};
    camera.motion = LightWaveMotion::at({0.0f, 1.4f, -4.8f});
    return camera;
}

std::string room(int lights) {
    LightWaveScene scene;
    for (int i = 0; i < lights; ++i) {
        LightWaveLight light;
        light.type = LightWaveLightType::point;
        light.motion = LightWaveMotion::at({static_cast<float>(i) - 2.0f, 2.5f, -1.0f});
        scene.lights.push_back(light);
    }
    scene.cameras.push_back(cameraOnBlob());
    return writeLightWaveScene(scene);
}

std::string blobScene() {
    LightWaveScene scene;
    // Keys that the blob loses when it moves into the room.
    scene.objects.push_back({.file = "media/blob.lwo",
                             .motion = LightWaveMotion{}.key(0, {3, 3, 3}, {1, 1, 1}, {2, 2, 2})});
    scene.cameras.push_back(LightWaveCamera{});
    return writeLightWaveScene(scene);
}

class BlobbTest : public test::EngineTest {
protected:
    void writeMedia(int roomLights) {
        test::writeFileText(media_.path() / "media/room.lws", room(roomLights));
        test::writeFileText(media_.path() / "media/blobb.lws", blobScene());
        test::writeFileBytes(media_.path() / "media/blob.lwo", whiteDiamondObject());
        // Earlier versions are kept, as a show keeps its files.
        for (const char* name : {"media/room.lws", "media/blobb.lws", "media/blob.lwo"}) engine_->assets().forget(name);
    }

    // One frame at local time t over grey, the stencil cleared with it.
    std::vector<std::uint32_t> frameAt(EffectInstance& instance, float t, float delta = 0.0f) {
        engine_->clear(ColorF{0.5f, 0.5f, 0.5f, 1.0f}, 1.0f, 0, 7);
        instance.localTime = t;
        instance.renderFrame(delta);
        return test::readBackBuffer(*engine_->device(), 640, 480);
    }
};

TEST_F(BlobbTest, TheWobbledBlobHasADarkRimAndNothingElseIsTouched) {
    writeMedia(5);
    const Loaded loaded = loadInstance("blobb");
    ASSERT_TRUE(loaded.ok) << loaded.problems;
    EXPECT_EQ(loaded.problems, "");
    // At t = 0 the diamond's corners double to 2 units: drawn at 0.65 they
    // reach 1.3 units = 130 pixels from the centre (320, 240), the outline
    // copy at 0.8 reaches 160. Unlit, untextured white body; the outline
    // darkens the grey by (1 - white) to black; grey elsewhere.
    const std::vector<std::uint32_t> pixels = frameAt(*loaded.instance, 0.0f);
    int wrong = 0, rim = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const test::Rgb c = test::rgbOf(pixels[static_cast<std::size_t>(y * 640 + x)]);
            const float d = std::fabs(x + 0.5f - 320.0f) + std::fabs(y + 0.5f - 240.0f);
            const bool white = c.r > 250 && c.g > 250 && c.b > 250;
            const bool black = c.r < 5 && c.g < 5 && c.b < 5;
            const bool grey = std::abs(c.r - 128) < 3 && std::abs(c.g - 128) < 3 && std::abs(c.b - 128) < 3;
            if (d < 128.0f) wrong += !white;
            else if (d > 132.0f && d < 158.0f) wrong += !black;
            else if (d > 162.0f) wrong += !grey;
            rim += black;
        }
    EXPECT_EQ(wrong, 0);
    // The rim's area: 2 (160^2 - 130^2) square pixels.
    EXPECT_NEAR(rim, 17400, 600);
    test::expectRgb(pixel(320, 240), {255, 255, 255}, 2, "the body's centre (the vertex at the origin stayed)");
    test::expectRgb(pixel(320 + 145, 240), {0, 0, 0}, 2, "on the rim, right");
    test::expectRgb(pixel(320, 240 - 145), {0, 0, 0}, 2, "on the rim, top");
    test::expectRgb(pixel(320 + 175, 240), {128, 128, 128}, 2, "outside the rim");
}

TEST_F(BlobbTest, TheOutlineCallbackDrawsOnlyInTheFirstPass) {
    writeMedia(5);
    const Loaded loaded = loadInstance("blobb");
    ASSERT_TRUE(loaded.ok) << loaded.problems;
    SceneMesh& blob = *static_cast<Blobb&>(*loaded.instance).blob();
    // A blended first material: the outlined blob still draws it in pass 0
    // (as opaque), and it is given back blended.
    Material& material = *blob.partAt(0)->material();
    material.setBlendMode(BLEND_ADD);
    const RenderCallback outline = blob.renderCallback();
    const struct {
        std::int32_t pass;
        test::Rgb centre, rim;
    } cases[] = {{1, {128, 128, 128}, {128, 128, 128}},
                 {2, {128, 128, 128}, {128, 128, 128}},
                 {0, {255, 255, 255}, {0, 0, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE("only in pass " + std::to_string(c.pass));
        blob.setScale(Vec3{1.0f, 1.0f, 1.0f});
        blob.setRenderCallback([&outline, pass = c.pass](SceneObject& object, FrameContext& ctx) {
            if (ctx.pass == pass) outline(object, ctx);
        });
        frameAt(*loaded.instance, 0.0f);
        test::expectRgb(pixel(320, 240), c.centre, 2, "centre");
        test::expectRgb(pixel(320 + 145, 240), c.rim, 2, "rim");
        EXPECT_EQ(blob.scale().x, c.pass == 0 ? 0.8f : 1.0f) << "the callback sizes the blob only when it draws";
        EXPECT_EQ(material.blendMode(), BLEND_ADD);
        EXPECT_NE(material.blendMode(), BLEND_DARKEN);
    }
}

TEST_F(BlobbTest, TheWobbleStartsFromTheLoadedShapeEveryFrameAndTheBlobTurns) {
    writeMedia(5);
    const Loaded loaded = loadInstance("blobb");
    ASSERT_TRUE(loaded.ok) << loaded.problems;
    auto& blobb = static_cast<Blobb&>(*loaded.instance);
    SceneMesh& blob = *blobb.blob();
    EXPECT_EQ(blob.position().y, 1.4f);
    EXPECT_EQ(blob.positionChannel(), nullptr);
    EXPECT_EQ(blob.rotationChannel(), nullptr);
    EXPECT_EQ(blob.scaleChannel(), nullptr);
    ASSERT_GE(blobb.room()->lights().size(), 5u);
    std::vector<MeshVertex> rest(blob.vertexBuffer()->vertexCount());
    {
        void* data = nullptr;
        ASSERT_TRUE(blob.vertexBuffer()->lock(0, 0, &data, gpu::lock::ReadOnly));
        std::memcpy(rest.data(), data, rest.size() * sizeof(MeshVertex));
        blob.vertexBuffer()->unlock();
    }
    for (float t : {0.7f, 2.3f, 0.7f, 0.0f}) {
        SCOPED_TRACE("t " + std::to_string(t));
        frameAt(blobb, t, 0.1f);
        void* data = nullptr;
        ASSERT_TRUE(blob.vertexBuffer()->lock(0, 0, &data, gpu::lock::ReadOnly));
        const auto* now = static_cast<const MeshVertex*>(data);
        for (std::size_t i = 0; i < rest.size(); ++i) {
            const MeshVertex want = wobbleVertex(rest[i], t, Blobb::kWobble);
            EXPECT_EQ(now[i].x, want.x);
            EXPECT_EQ(now[i].y, want.y);
            EXPECT_EQ(now[i].z, want.z);
        }
        blob.vertexBuffer()->unlock();
        // The fifth light is held under the blob, whatever its keys say.
        EXPECT_EQ(blobb.room()->lights()[4]->position().y, 1.099f);
        EXPECT_EQ(blobb.room()->lights()[4]->positionChannel(), nullptr);
    }
    // Four frames of 0.1 s turned it by 0.4 x (0.9, -0.3, 0.45).
    EXPECT_NEAR(blob.rotation().x, 0.36f, 1e-5f);
    EXPECT_NEAR(blob.rotation().y, -0.12f, 1e-5f);
    EXPECT_NEAR(blob.rotation().z, 0.18f, 1e-5f);
    EXPECT_EQ(blobb.room()->lights()[0]->range(), 2.1f);
    EXPECT_EQ(blobb.room()->lights()[0]->attenuation1(), 0.6f);
}

TEST_F(BlobbTest, MissingFilesAndShortRoomsAreNamedInOneLine) {
    const struct {
        const char* what;
        int roomLights;
        const char* removed;
        bool loads;
        const char* named;
    } cases[] = {
        {"no room", 5, "room.lws", false, "media/room.lws"},
        {"no blob scene", 5, "blobb.lws", false, "media/blobb.lws"},
        {"a blob scene without its object", 5, "blob.lwo", false, "media/blob"},
        {"a room of three lights", 3, nullptr, true, "media/room.lws"},
        {"a room of no lights", 0, nullptr, true, "media/room.lws"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeMedia(c.roomLights);
        if (c.removed) std::filesystem::remove(media_.path() / "media" / c.removed);
        const Loaded loaded = loadInstance("blobb");
        EXPECT_EQ(loaded.ok, c.loads);
        EXPECT_NE(loaded.problems.find(c.named), std::string::npos) << loaded.problems;
        if (c.loads) {
            EXPECT_EQ(std::count(loaded.problems.begin(), loaded.problems.end(), '\n'), 1) << loaded.problems;
            const std::vector<std::uint32_t> pixels = frameAt(*loaded.instance, 0.0f, 0.1f);
            test::expectRgb(test::rgbOf(pixels[240 * 640 + 320]), {255, 255, 255}, 2, "the blob is drawn");
        }
    }
}

// A LightWave scene of two meshes: the first far to the left (outside a
// narrow view), the second (the one that wobbles) in front of the camera.
std::string twoMeshScene(int version) {
    LightWaveScene scene;
    scene.objects.push_back({.file = "media/blob.lwo", .motion = LightWaveMotion::at({-40, 0, 0})});
    scene.objects.push_back({.file = "media/blob.lwo", .motion = LightWaveMotion::at({0, 0, 0})});
    LightWaveCamera camera;
    camera.motion = LightWaveMotion::at({0, 0, -5});
    scene.cameras.push_back(camera);
    std::string text = writeLightWaveScene(scene);
    text[text.find('\n') + 1] = static_cast<char>('0' + version);
    return text;
}

std::vector<std::uint8_t> twoMeshStudio3DS() {
    Studio3DSScene scene;
    scene.materials.push_back(Studio3DSMaterial{.name = "White", .diffuse = {1, 1, 1}, .twoSided = true});
    scene.meshes.push_back(Studio3DSMesh{.name = "Far", .mesh = diamond(), .materials = {"White"}});
    scene.meshes.push_back(Studio3DSMesh{.name = "Near", .mesh = diamond(), .materials = {"White"}});
    for (auto& m : scene.meshes)
        if (m.name == "Far")
            for (Vec3& p : m.mesh.positions) p.x -= 40.0f;
    scene.cameras.push_back(Studio3DSCamera{.name = "Camera", .position = {0, 0, -5}, .target = {0, 0, 0}});
    return writeStudio3DS(scene);
}

class GroundSceneTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (HasFatalFailure()) return;
        test::writeFileBytes(media_.path() / "media/blob.lwo", whiteDiamondObject());
        test::writeFileText(media_.path() / "media/three.LWS", twoMeshScene(3));
        test::writeFileText(media_.path() / "media/five.lws", twoMeshScene(5));
        test::writeFileText(media_.path() / "media/two.lws", twoMeshScene(2));
        LightWaveScene single;
        single.objects.push_back({.file = "media/blob.lwo"});
        single.cameras.push_back(LightWaveCamera{});
        test::writeFileText(media_.path() / "media/single.lws", writeLightWaveScene(single));
        test::writeFileBytes(media_.path() / "media/two.3DS", twoMeshStudio3DS());
        test::writeFileText(media_.path() / "media/scene.obj", "o nothing\n");
    }
};

TEST_F(GroundSceneTest, SceneFilesLoadOrFailAsTheyShould) {
    const struct {
        const char* file;
        bool loads;
        bool wobbles;
        const char* named;  // in the one line, if any
    } cases[] = {
        {"media/three.LWS", true, true, nullptr},         // capitals in the extension
        {"media/five.lws", true, true, nullptr},          // later LightWave versions
        {"media/two.3DS", true, true, nullptr},           // capitals in the extension
        {"media/two.lws", false, false, "media/two.lws"},  // version 2 is refused
        {"media/single.lws", true, false, "media/single.lws"},  // one mesh: drawn as it is
        {"media/missing.lws", false, false, "media/missing.lws"},
        {"media/missing.3ds", false, false, "media/missing.3ds"},
        {"media/scene.obj", false, false, "media/scene.obj"},
        {"", false, false, "filename"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Loaded loaded = loadInstance("groundscene", {{"filename", c.file}});
        auto& ground = static_cast<GroundScene&>(*loaded.instance);
        EXPECT_EQ(loaded.ok, c.loads);
        EXPECT_EQ(ground.scene() != nullptr, c.loads);
        EXPECT_EQ(ground.wobbledMesh() != nullptr, c.wobbles);
        if (c.named) expectOneLineNaming(loaded.problems, c.named);
        else EXPECT_EQ(loaded.problems, "");
        if (c.wobbles) {
            EXPECT_EQ(ground.wobbledMesh(), ground.scene()->meshes()[1].get());
            EXPECT_EQ(ground.wobbledMesh()->rotationChannel(), nullptr);
            EXPECT_EQ(ground.wobbledMesh()->scaleChannel(), nullptr);
            EXPECT_TRUE(ground.wobbledMesh()->renderCallback());
        }
        if (c.loads) {
            engine_->clear(ColorF{0, 0, 0, 1}, 1.0f, 0, 7);
            loaded.instance->localTime = 10.0f;
            loaded.instance->renderFrame(0.02f);
            test::expectRgb(pixel(320, 240), {255, 255, 255}, 8, "the near mesh");
        }
        if (c.wobbles) {
            const Vec4 want = GroundScene::rollAt(10.0f);
            EXPECT_EQ(ground.wobbledMesh()->rotation().z, want.z);
            EXPECT_EQ(ground.wobbledMesh()->rotation().w, want.w);
        }
    }
}

TEST_F(GroundSceneTest, FrustumCullingFollowsTheSwitch) {
    const struct {
        const char* usefrustum;
        bool farMeshVisible;
    } cases[] = {{"0", true}, {"1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("usefrustum ") + c.usefrustum);
        const Loaded loaded =
            loadInstance("groundscene", {{"filename", "media/three.LWS"}, {"usefrustum", c.usefrustum}});
        ASSERT_TRUE(loaded.ok) << loaded.problems;
        Scene& scene = *static_cast<GroundScene&>(*loaded.instance).scene();
        EXPECT_EQ(scene.useFrustum(), !c.farMeshVisible);
        loaded.instance->renderFrame(0.02f);
        EXPECT_EQ(scene.meshes()[0]->visible(), c.farMeshVisible);
        EXPECT_TRUE(scene.meshes()[1]->visible());
    }
}

TEST_F(GroundSceneTest, SwitchesSkyboxAndFogComeFromTheProperties) {
    const Loaded plain = loadInstance("groundscene", {{"filename", "media/three.LWS"}});
    ASSERT_TRUE(plain.ok) << plain.problems;
    Scene& defaults = *static_cast<GroundScene&>(*plain.instance).scene();
    EXPECT_TRUE(defaults.useZBuffer());
    EXPECT_FALSE(defaults.useLighting());
    EXPECT_EQ(defaults.fog(), nullptr);
    EXPECT_EQ(defaults.skybox(), nullptr);

    const Loaded fogged = loadInstance("groundscene", {{"filename", "media/three.LWS"},
                                                       {"usezbuffer", "0"},
                                                       {"uselighting", "1"},
                                                       {"usefog", "1"},
                                                       {"fogcolor", "1,0.5,0.25,1"},
                                                       {"fogmin", "3"}});
    ASSERT_TRUE(fogged.ok) << fogged.problems;
    Scene& scene = *static_cast<GroundScene&>(*fogged.instance).scene();
    EXPECT_FALSE(scene.useZBuffer());
    EXPECT_TRUE(scene.useLighting());
    ASSERT_NE(scene.fog(), nullptr);
    EXPECT_EQ(scene.fog()->start(), 3.0f);
    EXPECT_EQ(scene.fog()->end(), 256.0f);
    EXPECT_EQ(scene.fog()->colour().r, 1.0f);
    EXPECT_EQ(scene.fog()->colour().b, 0.25f);
    // The script animates the fog: each frame takes the values anew.
    fogged.instance->properties().find("fogmax")->setText("40");
    fogged.instance->renderFrame(0.02f);
    EXPECT_EQ(scene.fog()->end(), 40.0f);
}

}  // namespace
}  // namespace kelmar

namespace kelmar {
namespace {

// Scenes nobody on the team made, as the groundscene file. Each loads and
// draws without a line but those about the file itself (pictures it names
// that are absent or of a kind the engine does not read, a scene with one
// mesh drawn as it is, a scene without a camera). The LightWave scenes draw
// a moving cube. The 3D Studio files show nothing yet: three have no camera,
// and the faces of the other two have no material, which the loader does
// not draw. The one LightWave scene of version 2 is refused in one line.
class GroundSceneFixtures : public test::EngineTest {};

TEST_F(GroundSceneFixtures, RealWorldScenesPlayAndMove) {
    KELMAR_REQUIRE_FIXTURES("lws");
    KELMAR_REQUIRE_FIXTURES("3ds");
    const struct {
        const char* folder;
        const char* file;
        const char* speed;  // LightWave 6 keys seconds, 3D Studio frames
        bool loads;
        std::vector<const char*> loadLines, drawLines;  // what they name, in order
        bool moves;
    } cases[] = {
        {"lws", "move_x.lws", "1", true, {"1 mesh(es)"}, {}, true},
        {"lws", "move_x_oldformat_56.lws", "1", false, {"version 2"}, {}, false},
        {"lws", "move_x_oldformat_6.lws", "1", true, {"1 mesh(es)"}, {}, true},
        {"lws", "move_x_post_repeat.lws", "1", true, {"1 mesh(es)"}, {}, true},
        {"lws", "move_x_post_reset.lws", "1", true, {"1 mesh(es)"}, {}, true},
        {"lws", "move_xz_hermite.lws", "1", true, {"1 mesh(es)"}, {}, true},
        {"lws", "move_xz_linear.lws", "1", true, {"1 mesh(es)"}, {}, true},
        {"lws", "move_xz_stepped.lws", "1", true, {"1 mesh(es)"}, {}, true},
        {"3ds", "RotatingCube.3DS", "30", true, {"1 mesh(es)"}, {"no camera"}, false},
        {"3ds", "CameraRollAnim.3ds", "30", true, {"1 mesh(es)"}, {}, false},
        {"3ds", "TargetCameraAnim.3ds", "30", true, {"1 mesh(es)"}, {}, false},
        {"3ds", "cube_with_diffuse_texture.3DS", "30", true, {"TEST.PNG", "1 mesh(es)"}, {"no camera"}, false},
        {"3ds", "test1.3ds", "30", true, {"IMAGE1.JPG cannot be loaded"}, {"no camera"}, false},  // and two more pictures
    };
    const auto expectLines = [](const std::string& problems, const std::vector<const char*>& named) {
        EXPECT_EQ(std::count(problems.begin(), problems.end(), '\n'), static_cast<std::ptrdiff_t>(named.size()))
            << problems;
        for (const char* what : named) EXPECT_NE(problems.find(what), std::string::npos) << problems;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        engine_->assets().media().setMediaFolder((test::fixturesDir() / c.folder).string());
        testing::internal::CaptureStdout();  // the 3D Studio loader's chunk trace
        const Loaded loaded = loadInstance("groundscene", {{"filename", c.file}, {"speed", c.speed}});
        testing::internal::GetCapturedStdout();
        expectLines(loaded.problems, c.loadLines);
        EXPECT_EQ(loaded.ok, c.loads);
        if (!loaded.ok) continue;
        std::vector<std::uint32_t> frames[2];
        testing::internal::CaptureStderr();
        for (int i = 0; i < 2; ++i) {
            engine_->clear(ColorF{0, 0, 0, 1}, 1.0f, 0, 7);
            loaded.instance->localTime = i == 0 ? 0.2f : 1.2f;
            loaded.instance->renderFrame(0.02f);
            frames[i] = test::readBackBuffer(*engine_->device(), 640, 480);
        }
        expectLines(testing::internal::GetCapturedStderr(), c.drawLines);
        if (!c.moves) continue;
        int drawn = 0, moved = 0;
        for (std::size_t p = 0; p < frames[0].size(); ++p) {
            drawn += (frames[1][p] & 0xFFFFFF) != 0;
            moved += frames[0][p] != frames[1][p];
        }
        EXPECT_GT(drawn, 1000) << "something is drawn";
        EXPECT_GT(moved, 1000) << "and it moves";
    }
}

}  // namespace
}  // namespace kelmar
