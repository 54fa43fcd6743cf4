// The feedback frame and the effects drawn through it (metaball, radial,
// radialscene, fireball), and the viewport offset: the recurrence checked on
// Mesa, the blob's shape and shared motion, the tunnel's colours.

#include <gtest/gtest.h>

#include <cmath>

#include "effects/EngineFixture.h"
#include "effects/parts/Blob.h"
#include "effects/parts/FeedbackFrame.h"
#include "gfx/RenderTargetScope.h"
#include "effects/production/fireball/Fireball.h"
#include "effects/production/metaball/Metaball.h"
#include "effects/production/radialscene/RadialScene.h"
#include "gfx/image/Tga.h"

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
    OffscreenTargets& targets = *engine_->offscreenTargets();
    {
        RenderTargetScope screen(*engine_->device());
        targets.select(*engine_->device(), 2);  // no history yet
        engine_->clear(ColorF{0, 0, 0, 1}, 1.0f, 0, 1);
    }
    const FeedbackLook look{.historyAlpha = 0.99f, .overlayAlpha = 0.9f};
    const auto fresh = [&] { engine_->clear(ColorF::fromRgba(200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1), 1.0f, 0, 1); };
    double expected = 0.0;
    for (int frame = 1; frame <= 12; ++frame) {
        gpu::Texture* before0 = targets.textures[0].get();
        gpu::Texture* before2 = targets.textures[2].get();
        ASSERT_TRUE(drawFeedbackFrame(*engine_, look, fresh));
        EXPECT_EQ(targets.textures[0].get(), before2) << "frame " << frame;
        EXPECT_EQ(targets.textures[2].get(), before0) << "frame " << frame;
        expected = nextFeedbackValue(expected, 200);
        const int want = static_cast<int>(std::lround(expected));
        test::expectRgb(pixel(320, 240), {want, want, want}, 3, "frame " + std::to_string(frame));
    }
    EXPECT_GT(expected, 100);  // on its way to 200 x 0.102 / (1 - 0.877) = 166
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
    load(R"(<layer end="10"><effect id="viewport" end="1"><property zoom="5"/></effect></layer>)");
    drawAt(0.5f, 0.1f);
    drawAt(2.0f, 0.1f);  // the item is over
    engine_->setViewTransform(matrixIdentity());
    Matrix view;
    engine_->getViewTransform(view);
    EXPECT_FLOAT_EQ(view._43, 5.0f);

    engine_->setViewPreMatrix(matrixTranslation(0, 0, 0));  // what zoom 0 sets
    engine_->setViewTransform(matrixIdentity());
    engine_->getViewTransform(view);
    EXPECT_TRUE(matrixIsIdentity(view));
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
    fireball->renderFrame(0.1f);  // draws the empty scene through the frame without touching a mesh
}

}  // namespace
}  // namespace kelmar
