// clearscreen, fadescreen and image drawn by the real device on Mesa, pixels
// checked against values worked out from the colour and blend formulas.

#include <gtest/gtest.h>

#include "effects/EngineFixture.h"
#include "gfx/image/Tga.h"

namespace kelmar {
namespace {

using test::Rgb;

class BuiltinEffectsRender : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (HasFatalFailure()) return;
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
        return pixel(x, y);
    }

    static void expectNear(const Rgb& got, const Rgb& want, const std::string& what) { test::expectRgb(got, want, 1, what); }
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
