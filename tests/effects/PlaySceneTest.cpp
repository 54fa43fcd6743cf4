// playscene: what load makes of each kind of scene file, skybox, switches and
// fog; and the scene drawn by the real device on Mesa, through the chosen
// camera at the chosen time, with and without fog, pixels checked against
// the projection and fog formulas worked out by hand.

#include <gtest/gtest.h>

#include <cmath>

#include "effects/EngineFixture.h"
#include "effects/builtin/playscene/PlayScene.h"
#include "gfx/image/Tga.h"
#include "scene/studio3ds/Studio3DSFileWriter.h"

namespace kelmar {
namespace {

using media::Studio3DSChunk;
using media::Studio3DSFileNode;

using test::Rgb;

// A red quad at the origin and another at file (3, 0, 2) that moves to
// (-3, 0, 2) by frame 30, both facing the file's -y; cameras "Near" at file
// (0, -10, 0) and "Far" at (0, -20, 0), both looking at the origin with a
// 60 degree field of view. In the scene's axes: quads in the x-y plane, at
// (0, 0, 0) and (3, 2, 0); eyes at z = -10 and -20 looking along +z.
std::vector<std::uint8_t> testScene() {
    const auto quad = [](const std::string& name, float x, float z) {
        return test::meshObject(name, {{x - 1, 0, z - 1}, {x + 1, 0, z - 1}, {x + 1, 0, z + 1}, {x - 1, 0, z + 1}},
                                {{0, 1, 2}, {0, 2, 3}}, {{"Red", {0, 1}}},
                                std::array<std::array<float, 3>, 4>{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {x, 0, z}}});
    };
    const auto camera = [](const std::string& name) {
        return Studio3DSChunk(0x4000).str(name).add(Studio3DSChunk(0x4700).vec(0, -10, 0).vec(0, 0, 0).f32(0).f32(60));
    };
    Studio3DSFileNode corner(0xB002, 1, "Corner");
    corner.position = {{0, {3, 0, 2}}, {30, {-3, 0, 2}}};
    Studio3DSFileNode nearCamera(0xB003, 2, "Near");
    nearCamera.position = {{0, {0, -10, 0}}};
    Studio3DSFileNode farCamera(0xB003, 4, "Far");
    farCamera.position = {{0, {0, -20, 0}}};
    return media::studio3DSFile({test::material(test::Material3ds("Red").withDiffuse(255, 0, 0)), quad("Centre", 0, 0),
                          quad("Corner", 3, 2), camera("Near"), camera("Far")},
                         {media::studio3DSNode(Studio3DSFileNode(0xB002, 0, "Centre")), media::studio3DSNode(corner), media::studio3DSNode(nearCamera),
                          media::studio3DSNode(Studio3DSFileNode(0xB004, 3, "Near")), media::studio3DSNode(farCamera),
                          media::studio3DSNode(Studio3DSFileNode(0xB004, 5, "Far"))});
}

class PlaySceneTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (HasFatalFailure()) return;
        test::writeFileBytes(media_ / "scene.3ds", testScene());
    }

    // A playscene instance given these property values, loaded; `loaded`
    // receives what load reported.
    Ref<PlayScene> placed(const std::vector<std::pair<const char*, std::string>>& values,
                                  bool* loaded = nullptr) {
        Ref<EffectInstance> instance = engine_->findEffect("playscene")->createInstance();
        for (const auto& [name, text] : values) instance->properties().find(name)->setText(text.c_str());
        testing::internal::CaptureStdout();  // the 3D Studio chunk trace
        const bool ok = instance->loadMedia();
        testing::internal::GetCapturedStdout();
        if (loaded) *loaded = ok;
        return Ref<PlayScene>(static_cast<PlayScene*>(instance.get()));
    }

    // Draws a playscene with these property values at local time `time`
    // over a black clear of colour and depth, as the timeline draws it. The
    // instance goes when the test does: held by the engine, its meshes'
    // buffers (which hold the engine) would keep both alive.
    void play(const std::vector<std::pair<const char*, std::string>>& values, float time) {
        Ref<PlayScene> instance = placed(values);
        engine_->clear(ColorF{0, 0, 0, 1}, 1.0f, 0, 3);
        instance->localTime = time;
        instance->renderFrame(0.0f);
    }

    void expectPixel(int x, int y, const Rgb& want, const std::string& what, int tolerance = 1) {
        test::expectRgb(pixel(x, y), want, tolerance, what + " at " + std::to_string(x) + "," + std::to_string(y));
    }
};

constexpr Rgb kRed{255, 0, 0}, kBlack{0, 0, 0};

TEST_F(PlaySceneTest, RegisteredSixthWithItsProperties) {
    std::size_t at = 0;
    while (at < engine_->effectTypeCount() && std::string_view(engine_->effectTypeAt(at)->name()) != "playscene") ++at;
    ASSERT_LT(at, engine_->effectTypeCount());
    ASSERT_GE(at, 1u);
    EXPECT_STREQ(engine_->effectTypeAt(at - 1)->name(), "volume");
    Ref<EffectInstance> instance = engine_->findEffect("PlayScene")->createInstance();
    const char* names[] = {"filename", "speed", "mipmaps", "activecamera", "offset", "usezbuffer", "uselighting",
                           "usefrustum", "skyboxmipmaps", "skyboxleft", "skyboxright", "skyboxup", "skyboxdown",
                           "skyboxfront", "skyboxback", "usefog", "fogcolor", "fogmin", "fogmax"};
    ASSERT_EQ(instance->properties().count(), std::size(names));
    for (std::size_t i = 0; i < std::size(names); ++i) EXPECT_EQ(instance->properties().get(i)->name(), names[i]);
    EXPECT_EQ(instance->properties().find("filename")->type(), 18);
    EXPECT_EQ(instance->properties().find("fogcolor")->type(), 5);
    EXPECT_EQ(instance->properties().find("fogcolor")->count(), 4u);
    EXPECT_FLOAT_EQ(instance->properties().find("fogmax")->getFloat(0), 256.0f);
    EXPECT_EQ(instance->properties().find("usefrustum")->getInt(0), 1);
}

TEST_F(PlaySceneTest, EachKindOfSceneFileLoadsOrFailsAsItShould) {
    test::writeFileBytes(media_ / "UPPER.3DS", testScene());
    // LightWave scenes without objects: their version is the start of the
    // second line, whatever ends the first.
    const std::string body = "AddNullObject Pivot\nAddCamera\n";
    test::writeFileText(media_ / "lf6.lws", "LWSC\n3\n\n" + body);
    test::writeFileText(media_ / "crlf6.lws", "LWSC\r\n3\r\n\r\nAddNullObject Pivot\r\nAddCamera\r\n");
    test::writeFileText(media_ / "lf5.lws", "LWSC\n1\n\n" + body);
    test::writeFileText(media_ / "later.lws", "LWSC\n5\n\n" + body);
    test::writeFileText(media_ / "future.lws", "LWSC\n9\n\n" + body);
    test::writeFileText(media_ / "text.lws", "not a scene at all\n");
    struct Case {
        const char* file;
        bool loads;
        bool scene;
    } cases[] = {
        {"", true, false},           {"scene.3ds", true, true},    {"UPPER.3DS", true, true},
        {"missing.3ds", true, false}, {"scene.obj", true, false},  {"missing.lws", false, false},
        {"lf6.lws", true, true},      {"crlf6.lws", true, true},   {"lf5.lws", true, true},
        {"later.lws", true, true},    {"future.lws", false, false}, {"text.lws", false, false},
    };
    for (const Case& c : cases) {
        bool loaded = false;
        testing::internal::CaptureStderr();
        Ref<PlayScene> instance = placed({{"filename", c.file}}, &loaded);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(loaded, c.loads) << c.file;
        EXPECT_EQ(instance->scene() != nullptr, c.scene) << c.file;
    }
}

TEST_F(PlaySceneTest, SkyboxOnlyWithAllSixFaces) {
    const char* faces[] = {"skyboxleft", "skyboxright", "skyboxup", "skyboxdown", "skyboxfront", "skyboxback"};
    for (const char* face : faces)
        test::writeFileBytes(media_ / (std::string(face) + ".tga"),
                             encodeTga(PixelBlock{2, 2, std::vector<std::uint32_t>(4, packPixel(0, 80, 160))}));
    std::vector<std::pair<const char*, std::string>> values{{"filename", "scene.3ds"}};
    for (const char* face : faces) values.emplace_back(face, std::string(face) + ".tga");
    values.back().second = "";  // no back face
    Ref<PlayScene> five = placed(values);
    ASSERT_TRUE(five->scene());
    EXPECT_EQ(five->scene()->skybox(), nullptr);
    EXPECT_EQ(engine_->assets().textures()->findTexture("skyboxleft.tga"), nullptr) << "nothing loaded";

    values.back().second = "skyboxback.tga";
    Ref<PlayScene> six = placed(values);
    ASSERT_TRUE(six->scene()->skybox());
    for (std::size_t face = 0; face < 6; ++face) EXPECT_TRUE(six->skybox()->face(face)) << faces[face];
}

TEST_F(PlaySceneTest, SwitchesAndFogComeFromTheProperties) {
    Ref<PlayScene> plain = placed({{"filename", "scene.3ds"}});
    EXPECT_TRUE(plain->scene()->useZBuffer());
    EXPECT_FALSE(plain->scene()->useLighting());
    EXPECT_TRUE(plain->scene()->useFrustum());
    EXPECT_EQ(plain->scene()->fog(), nullptr);
    // Fog switched on only after load never appears.
    plain->properties().find("usefog")->setText("1");
    plain->frameUpdate(FrameContext{});
    EXPECT_EQ(plain->scene()->fog(), nullptr);

    Ref<PlayScene> fogged = placed({{"filename", "scene.3ds"}, {"usezbuffer", "0"}, {"uselighting", "1"},
                                            {"usefrustum", "0"}, {"usefog", "1"}, {"fogcolor", "1,0.5,0.25,1"},
                                            {"fogmin", "3"}, {"fogmax", "30"}});
    Scene& scene = *fogged->scene();
    EXPECT_FALSE(scene.useZBuffer());
    EXPECT_TRUE(scene.useLighting());
    EXPECT_FALSE(scene.useFrustum());
    ASSERT_TRUE(scene.fog());
    EXPECT_FLOAT_EQ(scene.fog()->colour().r, 1.0f);
    EXPECT_FLOAT_EQ(scene.fog()->colour().g, 0.5f);
    EXPECT_FLOAT_EQ(scene.fog()->colour().b, 0.25f);
    EXPECT_FLOAT_EQ(scene.fog()->start(), 3.0f);
    EXPECT_FLOAT_EQ(scene.fog()->end(), 30.0f);
    EXPECT_FLOAT_EQ(scene.fog()->intensity(), 1.0f);
    // Animated by the script: the frame update takes the new values.
    fogged->properties().find("fogmax")->setText("40");
    fogged->frameUpdate(FrameContext{});
    EXPECT_FLOAT_EQ(scene.fog()->end(), 40.0f);
    // Switched off, the fog keeps its last values and stays.
    fogged->properties().find("usefog")->setText("0");
    fogged->properties().find("fogmax")->setText("50");
    fogged->frameUpdate(FrameContext{});
    EXPECT_FLOAT_EQ(scene.fog()->end(), 40.0f);
}

// Screen positions by hand: a 60 degree vertical field of view on 640 x 480
// puts a point (x, y) at depth d at 320 + 320 x / (d tan 30 x 4/3), 240 - 240
// y / (d tan 30). From 10 away the centre quad spans 320 +- 41.6, 240 +- 41.6
// and the corner quad is centred at (444.7, 156.9); its frame-30 place is
// (195.3, 156.9). From 20 away the corner quad is centred at (382.4, 198.4)
// with half a side of 20.8.
TEST_F(PlaySceneTest, TheMeshAppearsWhereTheChosenCameraSeesIt) {
    play({{"filename", "scene.3ds"}}, 1.0f);
    expectPixel(320, 240, kRed, "centre quad");
    expectPixel(445, 157, kRed, "corner quad");
    expectPixel(445, 240, kBlack, "beside the corner quad");
    expectPixel(320, 157, kBlack, "between the quads");
    expectPixel(320, 300, kBlack, "below the centre quad");

    play({{"filename", "scene.3ds"}, {"activecamera", "1"}}, 1.0f);
    expectPixel(382, 198, kRed, "corner quad from the far camera");
    expectPixel(445, 157, kBlack, "the near camera's place for it");
    expectPixel(320, 270, kBlack, "below the smaller centre quad");

    play({{"filename", "scene.3ds"}, {"activecamera", "7"}}, 1.0f);
    expectPixel(445, 157, kRed, "a camera index beyond the list shows the first camera");
}

TEST_F(PlaySceneTest, SpeedAndOffsetMapLocalTimeToFrames) {
    struct Case {
        const char* speed;
        const char* offset;
        float time;
        int cornerX;
    } cases[] = {
        {"30", "0", 1.0f, 195},    // frame 30
        {"30", "0", 0.0f, 445},    // frame 0
        {"0", "30", 5.0f, 195},    // frozen at 30
        {"-30", "30", 1.0f, 445},  // backwards to 0
    };
    for (const Case& c : cases) {
        play({{"filename", "scene.3ds"}, {"speed", c.speed}, {"offset", c.offset}}, c.time);
        const std::string what = std::string("speed ") + c.speed + " offset " + c.offset;
        expectPixel(c.cornerX, 157, kRed, what);
        expectPixel(640 - c.cornerX, 157, kBlack, what);
    }
}

TEST_F(PlaySceneTest, FogBlendsByTheDistanceFromTheEye) {
    // Every corner of the centre quad is sqrt(1 + 1 + 100) = 10.0995 from
    // the eye: range fog keeps (15 - 10.0995) / (15 - 5) = 0.49005 of the
    // red and lays 0.50995 of the blue fog over it.
    play({{"filename", "scene.3ds"}, {"usefog", "1"}, {"fogcolor", "0,0,1,1"}, {"fogmin", "5"}, {"fogmax", "15"}},
         1.0f);
    expectPixel(320, 240, {125, 0, 130}, "fogged centre quad", 2);
    expectPixel(320, 400, kBlack, "fog colours only what is drawn");
    play({{"filename", "scene.3ds"}, {"usefog", "0"}, {"fogcolor", "0,0,1,1"}}, 1.0f);
    expectPixel(320, 240, kRed, "without fog");
}

TEST_F(PlaySceneTest, ASkyboxFillsTheBackground) {
    const struct {
        const char* face;
        std::uint8_t r, g, b;
    } faces[] = {{"skyboxleft", 10, 0, 0}, {"skyboxright", 20, 0, 0}, {"skyboxup", 30, 0, 0},
                 {"skyboxdown", 40, 0, 0}, {"skyboxfront", 0, 90, 0}, {"skyboxback", 60, 0, 0}};
    std::vector<std::pair<const char*, std::string>> values{{"filename", "scene.3ds"}};
    for (const auto& f : faces) {
        test::writeFileBytes(media_ / (std::string(f.face) + ".tga"),
                             encodeTga(PixelBlock{2, 2, std::vector<std::uint32_t>(4, packPixel(f.r, f.g, f.b))}));
        values.emplace_back(f.face, std::string(f.face) + ".tga");
    }
    play(values, 1.0f);
    // The camera looks along +z: the front face fills the background.
    expectPixel(320, 400, {0, 90, 0}, "front face behind everything");
    expectPixel(320, 240, kRed, "the scene in front of it");
}

}  // namespace
}  // namespace kelmar
