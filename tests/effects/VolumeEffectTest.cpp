/*
 * Checks the volume effect against an offline music player: its single property is applied to the
 * player's master volume on each rendered frame, in steps of 1/255 and clamped to 0 ... 1. The
 * type is built directly from EffectKind with the engine's services, so no script is needed, and
 * placed finds the property as VOLUME although it is declared as volume.
 */
#include <gtest/gtest.h>

#include "effects/builtin/volume/VolumeEffect.h"
#include "sound/MusicPlayer.h"
#include "timeline/EffectInstance.h"
#include "timeline/Engine.h"

namespace kelmar {
namespace {

class VolumeEffectTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(player->initOffline());
        player->setMasterVolume(0.0f);  // as the engine leaves it after start-up
        engine.setMusic(player, nullptr);
    }

    Ref<EffectInstance> placed(const char* volume) {
        Ref<EffectInstance> instance = type->createInstance();
        instance->properties().find("VOLUME")->setText(volume);
        instance->loadMedia();
        return instance;
    }

    Engine engine;
    Ref<MusicPlayer> player = makeRef<MusicPlayer>();
    Ref<EffectType> type = makeRef<EffectKind<VolumeEffect>>(engine.effectServices());
};

TEST_F(VolumeEffectTest, DeclaresOneFloatDefaultingToSilence) {
    EXPECT_STREQ(type->name(), "volume");
    Ref<EffectInstance> instance = type->createInstance();
    ASSERT_EQ(instance->properties().count(), 1u);
    Property* volume = instance->properties().get(0);
    EXPECT_EQ(volume->name(), "volume");
    EXPECT_EQ(volume->type(), PROP_FLOAT);
    EXPECT_EQ(volume->count(), 1u);
    EXPECT_EQ(volume->getFloat(0), 0.0f);
    EXPECT_TRUE(instance->load());
}

TEST_F(VolumeEffectTest, SetsTheMasterVolumeEveryFrame) {
    struct Case {
        const char* volume;
        int steps;
    } cases[] = {{"1", 255}, {"0.999", 254}, {"0.5", 127}, {"0", 0}, {"1.7", 255}, {"-1", 0}};
    for (const auto& c : cases) {
        placed(c.volume)->renderFrame(0.02f);
        EXPECT_FLOAT_EQ(player->masterVolume(), c.steps / 255.0f) << c.volume;
    }
}

TEST_F(VolumeEffectTest, TheInstanceRenderedLastWins) {
    Ref<EffectInstance> loud = placed("0.8");
    Ref<EffectInstance> quiet = placed("0.2");
    loud->renderFrame(0.02f);
    quiet->renderFrame(0.02f);
    // 0.2 x 255 = 51: the quiet instance, rendered second, overwrites the loud one.
    EXPECT_FLOAT_EQ(player->masterVolume(), 51 / 255.0f);
}

TEST_F(VolumeEffectTest, DoesNothingWithoutSoundOrWithoutAnInstance) {
    const FrameContext context{};
    // A null instance or a null frame context leaves the volume untouched.
    type->render(&context, nullptr);
    type->render(nullptr, placed("1").get());
    EXPECT_EQ(player->masterVolume(), 0.0f);

    engine.setMusic(nullptr, nullptr);  // "No Sound": no player at all
    // Once the engine holds no player, rendering no longer reaches the old one.
    placed("1")->renderFrame(0.02f);
    EXPECT_EQ(player->masterVolume(), 0.0f);
}

}  // namespace
}  // namespace kelmar
