// clearscreen, fadescreen and image drawn by the real device on Mesa, pixels
// checked against values worked out from the colour and blend formulas.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "effects/builtin/BuiltinEffects.h"
#include "gfx/image/Tga.h"
#include "support/TestSupport.h"
#include "timeline/Engine.h"

namespace kelmar {
namespace {

struct Rgb {
    int r, g, b;
};

class BuiltinEffectsRender : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine_ = makeRef<Engine>();
        ASSERT_TRUE(engine_->initEngine(nullptr));
        registerBuiltinEffects(*engine_);
        engine_->fileSystem()->setMediaDirectory(media_.path().string());
        // A solid (200, 100, 50) picture; TGA keeps the colour exact.
        PixelBlock solid{4, 4, std::vector<std::uint32_t>(16, packPixel(200, 100, 50))};
        test::writeFileBytes(media_ / "solid.tga", encodeTga(solid));
    }

    void load(const std::string& layers) {
        test::writeFileText(media_ / "show.xml", "<demo>" + layers + "</demo>");
        ASSERT_TRUE(engine_->loadScript("show.xml"));
    }

    Rgb drawAt(float clock, int x = 320, int y = 240) {
        engine_->setClockValue(clock);
        engine_->renderLayers();
        Ref<gpu::Surface> back = engine_->device()->getBackBuffer();
        gpu::LockedRect locked;
        EXPECT_TRUE(back->lockRect(locked, nullptr, gpu::lock::ReadOnly));
        std::uint32_t p = 0;
        std::memcpy(&p, static_cast<const std::uint8_t*>(locked.bits) + y * locked.pitch + x * 4, 4);
        back->unlockRect();
        return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF)};
    }

    static void expectNear(const Rgb& got, const Rgb& want, const std::string& what) {
        EXPECT_NEAR(got.r, want.r, 1) << what;
        EXPECT_NEAR(got.g, want.g, 1) << what;
        EXPECT_NEAR(got.b, want.b, 1) << what;
    }

    test::TempDir media_;
    Ref<Engine> engine_;
};

TEST_F(BuiltinEffectsRender, ClearScreenFollowsItsKeyframedColour) {
    load(R"(<layer end="20"><effect id="clearscreen" end="20"><property color="0,0,0,1">
        <keyframe channels="4"><key time="0" interp="3" channel="0,0,0,1"/><key time="10" interp="3" channel="1,0.5,0,1"/></keyframe>
        </property></effect></layer>)");
    // 0.5 x 255 and 0.25 x 255 truncate to 127 and 63.
    expectNear(drawAt(5.0f), {127, 63, 0}, "halfway");
    expectNear(drawAt(10.0f), {255, 127, 0}, "at the last key");
}

TEST_F(BuiltinEffectsRender, FadeScreenHalfwayToWhiteOverBlackIsMidGrey) {
    load(R"(<layer end="10"><effect id="clearscreen" end="10"><property color="0,0,0,1"/></effect>
        <effect id="fadescreen" end="10"><property color="1,1,1,0">
        <keyframe channels="4"><key time="0" interp="3" channel="1,1,1,0"/><key time="2" interp="3" channel="1,1,1,1"/></keyframe>
        </property></effect></layer>)");
    // Alpha 0.5 packs as 127: 255 x 127/255 over black.
    expectNear(drawAt(1.0f), {127, 127, 127}, "halfway");
    expectNear(drawAt(0.0f), {0, 0, 0}, "transparent at the start");
    expectNear(drawAt(2.0f, 0, 0), {255, 255, 255}, "white at the end, corner included");
    expectNear(drawAt(2.0f, 639, 479), {255, 255, 255}, "opposite corner");
}

TEST_F(BuiltinEffectsRender, ImageBlendModesOverGrey) {
    const struct {
        int blend;
        const char* color;
        Rgb expected;
    } cases[] = {
        {0, "1,1,1,1", {200, 100, 50}},    // texture x vertex colour
        {1, "1,1,1,1", {255, 227, 177}},   // 127 + texture, saturating
        {2, "1,1,1,1", {27, 77, 102}},     // 127 x (1 - texture)
        {3, "1,1,1,0.5", {163, 114, 89}},  // texture x 127/255 + 127 x 128/255
        {4, "1,1,1,1", {127, 127, 127}},   // draws nothing
        {0, "0,0,0,0", {0, 0, 0}},         // the default colour makes it black
    };
    for (const auto& c : cases) {
        engine_ = nullptr;
        SetUp();
        load(R"(<layer end="10"><effect id="clearscreen" end="10"><property color="0.5,0.5,0.5,1"/></effect>
            <effect id="image" end="10"><property filename="solid.tga"/><property blend=")" +
             std::to_string(c.blend) + R"("/><property color=")" + c.color + R"("/></effect></layer>)");
        expectNear(drawAt(1.0f), c.expected, "blend " + std::to_string(c.blend) + " colour " + c.color);
    }
}

}  // namespace
}  // namespace kelmar
