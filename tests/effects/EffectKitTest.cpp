// The effect kit: a small effect written the way the README says, drawn by
// the timeline on Mesa; property handles, shared state per type, failed and
// repeated loads, and the script's unknown ids.

#include <gtest/gtest.h>

#include "effects/EngineFixture.h"
#include "effects/kit/Effect.h"
#include "effects/kit/SharedByInstances.h"

namespace kelmar {
namespace {

// Clears the screen to its colour; counts what the kit calls on it.
class Tint final : public Effect<Tint> {
public:
    static constexpr const char* kName = "tint";
    static constexpr PropertyDecl kProperties[] = {
        {"color", kColourProperty, 4, "0,0,0,1", vocabulary::kUnitInterval},
        {"fail", kIntProperty, 1, "0", vocabulary::kSwitch},
    };
    struct Shared {
        int renders = 0;
    };
    using Effect::Effect;

    bool load() override {
        ++loads;
        return !fail_.on();
    }
    void render(const FrameContext&) override {
        ++shared().renders;
        engine().clear(color_.colour(), 1.0f, 0, 1);
    }

    int loads = 0;

private:
    PropertyHandle color_ = handle("color");
    PropertyHandle fail_ = handle("fail");
};

class EffectKit : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (HasFatalFailure()) return;
        addEffect<Tint>(*engine_);
    }

    void load(const std::string& layers) {
        test::writeFileText(media_ / "show.xml", "<demo>" + layers + "</demo>");
        ASSERT_TRUE(engine_->loadScript("show.xml"));
    }

    test::Rgb drawAt(float clock) {
        engine_->clear(ColorF{0, 0, 0, 1}, 1.0f, 0, 1);
        engine_->setClockValue(clock);
        engine_->renderLayers();
        return pixel(320, 240);
    }

    Tint::Shared& shared() { return static_cast<Tint::Kind&>(*engine_->findEffect("tint")).shared(); }
    Tint& instance(std::size_t layer, std::size_t index) {
        return static_cast<Tint&>(*engine_->layerAt(layer)->instanceAt(index));
    }
};

TEST_F(EffectKit, AnEffectOfAFewLinesDrawsItsKeyframedColour) {
    load(R"(<layer end="10"><effect id="TINT" end="10"><property color="0,0,0,1">
        <keyframe channels="4"><key time="0" interp="3" channel="0,0,0,1"/><key time="10" interp="3" channel="1,0.5,0,1"/></keyframe>
        </property></effect></layer>)");
    // 0.5 x 255 and 0.25 x 255 truncate to 127 and 63: the handle reads the channel's value.
    test::expectRgb(drawAt(5.0f), {127, 63, 0}, 1, "halfway");
    test::expectRgb(drawAt(10.0f), {0, 0, 0}, 1, "after the span nothing is drawn");
}

TEST_F(EffectKit, TheTypeListsItsTableAndInstancesDeclareIt) {
    const EffectType& type = *engine_->findEffect("tint");
    ASSERT_EQ(type.declaredProperties().size(), 2u);
    EXPECT_STREQ(type.declaredProperties()[0].name, "color");
    EXPECT_EQ(type.declaredProperties()[0].count, 4u);
    Ref<EffectInstance> made = engine_->findEffect("tint")->createInstance();
    ASSERT_EQ(made->properties().count(), 2u);
    EXPECT_FLOAT_EQ(made->properties().find("color")->getFloat(3), 1.0f);
}

TEST_F(EffectKit, AFailedLoadKeepsTheInstanceOffScreenUntilALaterLoadSucceeds) {
    load(R"(<layer end="10"><effect id="tint" end="10"><property color="1,1,1,1"/><property fail="1"/></effect></layer>)");
    test::expectRgb(drawAt(1.0f), {0, 0, 0}, 0, "failed load");
    EXPECT_EQ(shared().renders, 0);

    Tint& tint = instance(0, 0);
    tint.properties().find("fail")->setText("0");
    EXPECT_TRUE(tint.loadMedia());
    EXPECT_EQ(tint.loads, 2);
    test::expectRgb(drawAt(1.0f), {255, 255, 255}, 0, "loaded again");
}

TEST_F(EffectKit, SharedStateBelongsToTheTypeSoEveryInstanceSeesIt) {
    load(R"(<layer end="10"><effect id="tint" end="10"/><effect id="tint" end="10"/></layer>)");
    drawAt(1.0f);
    EXPECT_EQ(shared().renders, 2);

    // Another engine registers its own type and starts from nothing.
    Engine other;
    addEffect<Tint>(other);
    EXPECT_EQ(static_cast<Tint::Kind&>(*other.findEffect("tint")).shared().renders, 0);
}

TEST_F(EffectKit, UnknownOrMissingIdsAreNamedWithTheScriptLine) {
    testing::internal::CaptureStderr();
    load("<layer end=\"10\">\n<effect id=\"tnit\" end=\"10\"/>\n<effect end=\"10\"/>\n<effect id=\"tint\" end=\"10\"/></layer>");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("show.xml:2: no effect is called \"tnit\""), std::string::npos) << err;
    EXPECT_NE(err.find("show.xml:3: an effect without an id"), std::string::npos) << err;
    ASSERT_EQ(engine_->layerAt(0)->instanceCount(), 1u);
}

TEST(SharedByInstances, TheLastHolderReleasesAndTheNextOneMakesAnew) {
    SharedByInstances<int> slot;
    int made = 0;
    auto make = [&] { return std::make_shared<int>(++made); };
    auto first = slot.acquire(make);
    auto second = slot.acquire(make);
    EXPECT_EQ(first, second);
    EXPECT_EQ(made, 1);
    first.reset();
    EXPECT_EQ(*slot.current(), 1);  // the second instance still holds it
    second.reset();
    EXPECT_EQ(slot.current(), nullptr);
    EXPECT_EQ(*slot.acquire(make), 2);
    EXPECT_EQ(slot.acquire([] { return std::shared_ptr<int>(); }), nullptr);
}

// What effects and the parts they use keep of their tables: a name the table
// lacks stops the program at once with one line naming both, rather than
// handing out a handle that fails only when first read.
TEST(DeclaredProperty, AnUndeclaredNameStopsAtOnceNamingEffectAndProperty) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Engine engine;  // no display: only the type needs one to belong to
    EffectKind<Tint> kind(engine);
    Ref<EffectInstance> tint = kind.createInstance();
    EXPECT_EQ(declaredProperty(*tint, "COLOR").f(3), 1.0f);  // names ignore case
    EXPECT_DEATH(declaredProperty(*tint, "fogmin"), "effect \"tint\" has no property \"fogmin\" in its table");
}

}  // namespace
}  // namespace kelmar
