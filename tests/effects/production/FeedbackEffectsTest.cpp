// The feedback frame and the effects drawn through it (metaball, radial,
// radialscene, fireball), and the viewport offset: the recurrence checked on
// Mesa, the blob's shape and shared motion, the tunnel's colours.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "effects/EngineFixture.h"
#include "effects/parts/Blob.h"
#include "effects/parts/FeedbackFrame.h"
#include "gfx/RenderTargetScope.h"
#include "effects/production/fireball/Fireball.h"
#include "effects/production/metaball/Metaball.h"
#include "effects/production/radialscene/RadialScene.h"
#include "gfx/image/Tga.h"
#include "mediawriters/LightWaveObjectWriter.h"
#include "mediawriters/LightWaveSceneWriter.h"
#include "mediawriters/Shapes.h"

namespace kelmar {
namespace {

class FeedbackEffects : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (HasFatalFailure()) return;
        std::filesystem::create_directories(media_ / "media");
        PixelBlock grey{4, 4, std::vector<std::uint32_t>(16, packPixel(128, 128, 128))};
        test::writeFileBytes(media_ / "media/blob.tga", encodeTga(grey));
    }

    void load(const std::string& layers) {
        test::writeFileText(media_ / "show.xml", "<demo>" + layers + "</demo>");
        ASSERT_TRUE(engine_->loadScript("show.xml"));
    }

    void drawAt(float clock, float delta) {
        engine_->setTimer(nullptr);
        engine_->setFrameDelta(delta);
        engine_->setClockValue(clock);
        engine_->renderLayers();
    }
};

// next = overlay x (history x previous) + (1 - overlay) x fresh, with the
// alphas 0.99 and 0.9 as the device gets them (packed to 252 and 229 of
// 255). The targets keep 8 bits, so each frame rounds a little: the test
// allows 3 steps of 255 after a dozen frames.
double nextFeedbackValue(double previous, double fresh) {
    return previous * (252.0 / 255.0) * (229.0 / 255.0) + fresh * (1.0 - 229.0 / 255.0);
}

TEST_F(FeedbackEffects, AConstantPictureFollowsTheRecurrenceAndTheTargetsAreExchanged) {
    OffscreenTargets& targets = *engine_->graphics().offscreenTargets();
    {
        RenderTargetScope screen(*engine_->graphics().device());
        targets.select(*engine_->graphics().device(), 2);  // no history yet
        engine_->graphics().clear(ColorF{0, 0, 0, 1}, 1.0f, 0, 1);
    }
    const FeedbackLook look{.historyAlpha = 0.99f, .overlayAlpha = 0.9f};
    const auto fresh = [&] { engine_->graphics().clear(ColorF::fromRgba(200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1), 1.0f, 0, 1); };
    double expected = 0.0;
    for (int frame = 1; frame <= 12; ++frame) {
        gpu::Texture* before0 = targets.textures[0].get();
        gpu::Texture* before2 = targets.textures[2].get();
        ASSERT_TRUE(drawFeedbackFrame(engine_->graphics(), look, fresh));
        EXPECT_EQ(targets.textures[0].get(), before2) << "frame " << frame;
        EXPECT_EQ(targets.textures[2].get(), before0) << "frame " << frame;
        expected = nextFeedbackValue(expected, 200);
        const int want = static_cast<int>(std::lround(expected));
        test::expectRgb(pixel(320, 240), {want, want, want}, 3, "frame " + std::to_string(frame));
    }
    EXPECT_GT(expected, 100);  // on its way to 200 x 0.102 / (1 - 0.877) = 166
}

// Where a row of the screen crosses half of `level` going in (left edge)
// and coming out (right edge), to a fraction of a pixel.
std::pair<double, double> bandEdges(const std::vector<std::uint32_t>& screen, int row, double level) {
    const auto at = [&](int x) { return static_cast<double>(test::rgbOf(screen[row * 640 + x]).g); };
    const double half = level / 2;
    double left = -1, right = -1;
    for (int x = 1; x < 640; ++x) {
        const double a = at(x - 1), b = at(x);
        // Pixel x covers x ... x + 1: its value belongs to x + 0.5.
        if (left < 0 && a < half && b >= half) left = x - 0.5 + (half - a) / (b - a);
        if (a >= half && b < half) right = x - 0.5 + (a - half) / (a - b);
    }
    return {left, right};
}

// Each effect's own feedback look on a picture: the history (target 2)
// holds a white band 2h wide down the middle of the screen and the fresh
// picture is black (a black blob; fireball's scene has no mesh), so the
// screen shows the band as the look turns, enlarges, fades and magnifies it.
// Its width on the centre row gives the enlargement over cos(turn); the
// drift of its middle between rows 210 above and below gives tan(turn);
// its level the two fades as the device packs them.
TEST_F(FeedbackEffects, EachEffectsLookTurnsEnlargesAndFadesThePicture) {
    PixelBlock black{4, 4, std::vector<std::uint32_t>(16, packPixel(0, 0, 0))};
    test::writeFileBytes(media_ / "media/black.tga", encodeTga(black));
    test::writeFileText(media_ / "media/fireball.lws",
                        "LWSC\n3\n\nFirstFrame 1\nLastFrame 60\nFramesPerSecond 30\n\nAddCamera\nCameraName Camera\n");
    const double kDegree = std::acos(-1.0) / 180;
    const double peak = std::asin(1.0) / 0.65;  // sin(0.65 t) = 1
    const struct {
        const char* effect;
        float time;
        double halfWidth;
        double enlargement;  // history x overlay x on the screen
        double turnDegrees;
        double level;        // of 255
    } cases[] = {
        {"metaball", static_cast<float>(peak), 60, 1.01 * 2.2, 15, 252.0 * 229 / 255},
        {"metaball", 0.0f, 60, 1.01 * 2.2, 0, 252.0 * 229 / 255},
        {"radial", static_cast<float>(peak), 150, 1.05, 5, 252.0 * 242 / 255},
        {"radial", 0.0f, 150, 1.05, 0, 252.0 * 242 / 255},
        {"fireball", static_cast<float>(peak), 150, 1.02, 0, 247},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.effect) + " at " + std::to_string(c.time));
        Ref<EffectInstance> instance = engine_->findEffect(c.effect)->createInstance();
        if (Property* texture = instance->properties().find("texture")) texture->setText("media/black.tga");
        // Radial's windows out of the rows measured.
        if (Property* w = instance->properties().find("wpos1")) w->setText("300,100,340,120");
        if (Property* w = instance->properties().find("wpos2")) w->setText("300,360,340,380");
        testing::internal::CaptureStderr();
        ASSERT_TRUE(instance->loadMedia());
        testing::internal::GetCapturedStderr();

        OffscreenTargets& targets = *engine_->graphics().offscreenTargets();
        {
            RenderTargetScope screen(*engine_->graphics().device());
            targets.select(*engine_->graphics().device(), 2);
            engine_->graphics().clear(ColorF{0, 0, 0, 1}, 1.0f, 0, 1);
            engine_->graphics().drawQuad(nullptr, {.destination = {static_cast<float>(320 - c.halfWidth), -200.0f,
                                                        static_cast<float>(320 + c.halfWidth), 680.0f}});
        }
        instance->localTime = c.time;
        instance->renderFrame(0.0f);
        const std::vector<std::uint32_t> screen = test::readBackBuffer(*engine_->graphics().device(), 640, 480);

        EXPECT_NEAR(test::rgbOf(screen[240 * 640 + 320]).g, c.level, 1.0) << "the fades";
        const auto [left, right] = bandEdges(screen, 240, c.level);
        const double turn = c.turnDegrees * kDegree;
        EXPECT_NEAR(right - left, 2 * c.halfWidth * c.enlargement / std::cos(turn), 0.6) << "the enlargement";
        const auto [topLeft, topRight] = bandEdges(screen, 30, c.level);
        const auto [bottomLeft, bottomRight] = bandEdges(screen, 450, c.level);
        const double drift = ((topLeft + topRight) - (bottomLeft + bottomRight)) / 2;
        EXPECT_NEAR(std::abs(drift), 420 * std::tan(std::abs(turn)), 1.0) << "the turn";
    }
}

// Radial's windows over a black picture: each is a white quad one unit
// larger than the window on every side with the (black) picture drawn over
// it, both scaled about the window's centre, so a frame s pixels wide is
// all that is white. The virtual screen's y grows upwards: a window's top
// edge y2 is pixel row 480 - y2.
TEST_F(FeedbackEffects, RadialFramesEachWindowOneUnitOutside) {
    PixelBlock black{4, 4, std::vector<std::uint32_t>(16, packPixel(0, 0, 0))};
    test::writeFileBytes(media_ / "media/black.tga", encodeTga(black));
    struct Window {
        int x1, y1, x2, y2, scale;
    };
    const struct {
        const char* name;
        std::vector<std::pair<const char*, std::string>> properties;
        std::vector<Window> windows;
    } cases[] = {
        {"the defaults", {}, {{100, 50, 260, 170, 1}, {390, 300, 550, 420, 1}}},
        // A window doubled about its centre (320, 240) has a frame two pixels wide.
        {"doubled", {{"wpos1", "270,200,370,280"}, {"wscl1", "2,2,2"}, {"wpos2", "500,20,600,100"}},
         {{270, 200, 370, 280, 2}, {500, 20, 600, 100, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto properties = c.properties;
        properties.emplace_back("texture", "media/black.tga");
        const Loaded radial = loadInstance("radial", properties);
        ASSERT_TRUE(radial.ok) << radial.problems;
        radial.instance->localTime = 1.0f;
        radial.instance->renderFrame(0.1f);
        const std::vector<std::uint32_t> screen = test::readBackBuffer(*engine_->graphics().device(), 640, 480);
        const auto at = [&](int x, int row) { return test::rgbOf(screen[row * 640 + x]); };

        int expectedWhite = 0;
        for (const Window& w : c.windows) {
            const int s = w.scale, cx = (w.x1 + w.x2) / 2, cy = (w.y1 + w.y2) / 2;
            const int hw = (w.x2 - w.x1) / 2, hh = (w.y2 - w.y1) / 2;
            expectedWhite += (2 * hw + 2) * s * (2 * hh + 2) * s - (2 * hw * s) * (2 * hh * s);
            // The frame's outer edges: columns, then pixel rows.
            const int left = cx - (hw + 1) * s, right = cx + (hw + 1) * s;
            const int top = 480 - (cy + (hh + 1) * s), bottom = 480 - (cy - (hh + 1) * s);
            const int midColumn = cx, midRow = 480 - cy;
            const test::Rgb white{255, 255, 255}, dark{0, 0, 0};
            const struct {
                int x, row;
                test::Rgb expected;
            } probes[] = {
                // Each side: outside, the frame's outer and inner pixel, the picture.
                {left - 1, midRow, dark}, {left, midRow, white}, {left + s - 1, midRow, white},
                {left + s, midRow, dark},  // left
                {right, midRow, dark}, {right - 1, midRow, white}, {right - s, midRow, white},
                {right - s - 1, midRow, dark},  // right
                {midColumn, top - 1, dark}, {midColumn, top, white}, {midColumn, top + s - 1, white},
                {midColumn, top + s, dark},  // top
                {midColumn, bottom, dark}, {midColumn, bottom - 1, white}, {midColumn, bottom - s, white},
                {midColumn, bottom - s - 1, dark},  // bottom
            };
            for (const auto& p : probes)
                test::expectRgb(at(p.x, p.row), p.expected, 8,
                                "column " + std::to_string(p.x) + ", row " + std::to_string(p.row));
        }
        const auto whites = std::count_if(screen.begin(), screen.end(), [](std::uint32_t argb) {
            const test::Rgb rgb = test::rgbOf(argb);
            return rgb.r > 250 && rgb.g > 250 && rgb.b > 250;
        });
        EXPECT_EQ(whites, expectedWhite) << "nothing but the frames is white";
    }
}

// Fireball turns its first mesh by (0.45, -0.55, 0.31) radians per unit of
// "speed" x seconds, after drawing it; its keyed turn is cleared.
TEST_F(FeedbackEffects, FireballSpinsItsFirstMesh) {
    using namespace media;
    test::writeFileBytes(media_ / "media/ball.lwo",
                         writeLightWaveObject(lightWaveObject(sphere(1.0f, 8, 4), {{.name = "Ball"}})));
    LightWaveScene scene;
    scene.objects.push_back({.file = "media/ball.lwo"});
    scene.cameras.push_back({});
    test::writeFileText(media_ / "media/fireball.lws", writeLightWaveScene(scene));
    load(R"(<layer end="10"><effect id="fireball" end="10"><property speed="2"/></effect></layer>)");
    auto& fireball = static_cast<Fireball&>(*engine_->layerAt(0)->instanceAt(0));
    ASSERT_NE(fireball.scene(), nullptr);
    const SceneMesh& mesh = *fireball.scene()->meshes().front();
    EXPECT_EQ(mesh.rotationChannel(), nullptr);
    drawAt(1.0f, 0.25f);
    drawAt(1.25f, 0.25f);
    // Two frames of 2 x 0.25.
    EXPECT_FLOAT_EQ(mesh.rotation().x, 0.45f * 1.0f);
    EXPECT_FLOAT_EQ(mesh.rotation().y, -0.55f * 1.0f);
    EXPECT_FLOAT_EQ(mesh.rotation().z, 0.31f * 1.0f);
}

TEST(Blob, PhasesWrapOnceAboveTheirLimit) {
    const struct {
        double phase, wrapped;
    } cases[] = {{1024.0, 1024.0}, {1024.000001, 0.000001}, {2000.0, 976.0}, {3.5, 3.5}};
    for (const auto& c : cases) EXPECT_NEAR(wrapBlobPhase(c.phase), c.wrapped, 1e-9) << c.phase;
}

TEST(Blob, BothEndsCloseInAPoint) {
    BlobMotion motion;
    motion.phase = {1.3, 7.7, 2.0, 5.0};
    for (const BlobProfile& profile : {Metaball::kProfile, BlobProfile{0.2, 0.2, 0.6}}) {
        EXPECT_EQ(blobRadius(motion, profile, 0), 0.0f);
        EXPECT_NEAR(blobRadius(motion, profile, 32), 0.0f, 1e-6f);
        EXPECT_GT(blobRadius(motion, profile, 16), 0.0f);
    }
    // Slice 16 at phases 0: 0.1 sin(16/3) + 0.3 sin(8) + 0.7.
    EXPECT_NEAR(blobRadius(BlobMotion{}, Metaball::kProfile, 16), 0.1 * std::sin(16.0 / 3.0) + 0.3 * std::sin(8.0) + 0.7,
                1e-6);
}

TEST_F(FeedbackEffects, TwoMetaballsInOneFrameMoveTheSharedBlobTwice) {
    load(R"(<layer end="10"><effect id="metaball" end="10"><property texture="media/blob.tga"/></effect>
        <effect id="metaball" end="10"><property texture="media/blob.tga"/></effect></layer>)");
    drawAt(1.0f, 0.1f);
    const BlobMotion& motion = static_cast<Metaball::Kind&>(*engine_->findEffect("metaball")).shared().motion;
    EXPECT_NEAR(motion.phase[0], 2 * 3.0 * 0.1, 1e-6);
    EXPECT_NEAR(motion.phase[2], 2 * 5.0 * 0.1, 1e-6);
    EXPECT_NEAR(motion.angle[2], 2 * 34.0 * 0.1, 1e-5);
}

TEST_F(FeedbackEffects, FeedbackEffectsWithoutATextureSayWhyAndDrawNothing) {
    testing::internal::CaptureStderr();
    load(R"(<layer end="10"><effect id="clearscreen" end="10"><property color="0,0,0,1"/></effect>
        <effect id="metaball" end="10"/><effect id="radial" end="10"><property texture="media/none.tga"/></effect>
        <effect id="radialscene" end="10"/></layer>)");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("metaball: no \"texture\""), std::string::npos) << err;
    EXPECT_NE(err.find("radialscene: no \"texture\""), std::string::npos) << err;
    EXPECT_NE(err.find("media/none.tga"), std::string::npos) << err;
    drawAt(1.0f, 0.1f);
    test::expectRgb(pixel(320, 240), {0, 0, 0}, 0, "nothing drawn");
}

TEST(RadialScene, TunnelPointsAndRingColours) {
    // At t = 0, vertex (0, 0): radius 3 on the x axis, texture (0.5 cos 0, 0).
    const MeshVertex first = RadialScene::tunnelPoint(0, 0, 0.0f, 0);
    EXPECT_FLOAT_EQ(first.x, 3.0f);
    EXPECT_FLOAT_EQ(first.z, 0.0f);
    EXPECT_FLOAT_EQ(first.u0, 0.5f);
    EXPECT_FLOAT_EQ(first.v0, 0.0f);
    // The tube steps in: radius 2 from depth 12, 1 from 24.
    EXPECT_NEAR(RadialScene::tunnelPoint(8, 12, 0.0f, 0).y, 2.0f, 1e-6f);
    EXPECT_NEAR(RadialScene::tunnelPoint(8, 24, 0.0f, 0).y, 1.0f, 1e-6f);
    const struct {
        int ring;
        std::uint32_t colour;
    } rings[] = {{0, 0xFFFFFFFF}, {24, 0xFFFFFFFF}, {25, 0xFFFFFFFB}, {26, 0xFFFFFFFA}, {31, 0xFFFFFFFA}};
    for (const auto& r : rings) EXPECT_EQ(RadialScene::ringColour(r.ring), r.colour) << r.ring;
}

TEST_F(FeedbackEffects, TheViewportOffsetPushesViewsSetAfterTheItemEnded) {
    // A zoom of 5 for the first second, then a second item with zoom 0 from
    // 3 seconds on, which restores the identity.
    load(R"(<layer end="10"><effect id="viewport" end="1"><property zoom="5"/></effect>
                            <effect id="viewport" start="3" end="4"><property zoom="0"/></effect></layer>)");
    const struct {
        float clock;
        float z;  // of the view set after the items drew
    } frames[] = {{0.5f, 5.0f}, {2.0f, 5.0f}, {3.5f, 0.0f}, {5.0f, 0.0f}};
    for (const auto& f : frames) {
        drawAt(f.clock, 0.1f);
        engine_->graphics().setViewTransform(matrixTranslation(1, 2, 3));
        Matrix view;
        engine_->graphics().getViewTransform(view);
        EXPECT_FLOAT_EQ(view._41, 1.0f) << "at " << f.clock;
        EXPECT_FLOAT_EQ(view._42, 2.0f) << "at " << f.clock;
        EXPECT_FLOAT_EQ(view._43, 3.0f + f.z) << "at " << f.clock;
    }
}

TEST_F(FeedbackEffects, FireballSaysWhenItsSceneIsMissingOrHasNoMesh) {
    Ref<EffectInstance> fireball = engine_->findEffect("fireball")->createInstance();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(fireball->loadMedia());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("media/fireball.lws"), std::string::npos) << err;

    test::writeFileText(media_ / "media/fireball.lws",
                        "LWSC\n3\n\nFirstFrame 1\nLastFrame 60\nFramesPerSecond 30\n\nAddCamera\nCameraName Camera\n");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(fireball->loadMedia());
    err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("no mesh"), std::string::npos) << err;
    // The empty scene drawn through the feedback frame: the frame's quads
    // are drawn and the screen, black before, stays black.
    engine_->graphics().clear(ColorF{0, 0, 0, 1}, 1.0f, 0, 3);
    const std::uint64_t callsBefore = engine_->graphics().device()->stats().drawCalls;
    fireball->renderFrame(0.1f);
    EXPECT_GT(engine_->graphics().device()->stats().drawCalls, callsBefore) << "the frame is drawn";
    test::expectRgb(pixel(320, 240), {0, 0, 0}, 2, "nothing but the empty scene");
}

}  // namespace
}  // namespace kelmar
