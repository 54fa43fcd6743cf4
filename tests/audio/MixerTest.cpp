/*
 * Tests Mixer's channel table and its mix into interleaved stereo floats at 1000 Hz, using
 * SyntheticDecoder streams whose every frame is known. createStream makes a stream, and play gives
 * it a channel. mix sums the playing channels, scaled by the stream's volume and the master
 * volume, each clamped to 0 to 255, and clips the sum to plus or minus one. The tests follow
 * pause, stop, the end of a one-shot stream, looping, seeking and channel exhaustion.
 */
#include <gtest/gtest.h>

#include "audio/SyntheticDecoder.h"
#include "platform/audio/Mixer.h"

namespace kelmar::audio {
namespace {

constexpr int kRate = 1000;

// A stream whose every frame is (value, -value).
std::shared_ptr<MixerStream> constant(Mixer& mixer, float value, std::int64_t length, bool looping = false) {
    return mixer.createStream(
        std::make_unique<test::SyntheticDecoder>(length, kRate, [value](std::int64_t) { return value; }), looping);
}

std::vector<float> mix(Mixer& mixer, int frames) {
    // The buffer starts at 7.0, so any sample mix leaves unwritten cannot pass for the silence the
    // tests expect.
    std::vector<float> out(2 * frames, 7.0f);
    mixer.mix(out.data(), frames);
    return out;
}

TEST(Mixer, SumsPlayingChannelsScaledByChannelAndMasterVolume) {
    auto mixer = std::make_shared<Mixer>(kRate);
    auto a = constant(*mixer, 0.5f, 100);
    auto b = constant(*mixer, 0.25f, 100);
    // Created but unplayed streams hold no channel, so all 8 samples must be overwritten with
    // zero.
    EXPECT_EQ(mix(*mixer, 4), std::vector<float>(8, 0.0f));  // nothing plays yet
    ASSERT_TRUE(a->play());
    ASSERT_TRUE(b->play());
    // With both volumes left as created, the sum is 0.5 + 0.25 = 0.75 unscaled.
    EXPECT_FLOAT_EQ(mix(*mixer, 1)[0], 0.75f);
    struct Case {
        int master, volumeA;
        float left;
    } cases[] = {
        {255, 255, 0.75f},
        {0, 255, 0.0f},
        {255, 0, 0.25f},
        {51, 102, (0.5f * 102 / 255 + 0.25f) * 51 / 255},
        {300, 255, 0.75f},  // out of range clamps
        {-4, 255, 0.0f},
    };
    for (const auto& c : cases) {
        mixer->setMasterVolume(c.master);
        a->setVolume(c.volumeA);
        auto out = mix(*mixer, 2);
        EXPECT_NEAR(out[0], c.left, 1e-6f) << c.master << " " << c.volumeA;
        EXPECT_NEAR(out[1], -c.left, 1e-6f);
    }
    // The last case's master volume of -4 was clamped, so 0 is what remains set.
    EXPECT_EQ(mixer->masterVolume(), 0);
}

TEST(Mixer, SilentStreamsKeepTime) {
    auto mixer = std::make_shared<Mixer>(kRate);
    // With master volume 0 the stream is silent but still read, so 30 mixed frames move it to
    // position 30.
    mixer->setMasterVolume(0);
    auto s = constant(*mixer, 0.5f, 100);
    s->play();
    mix(*mixer, 30);
    EXPECT_EQ(s->position(), 30);
}

TEST(Mixer, ClipsTheSum) {
    auto mixer = std::make_shared<Mixer>(kRate);
    auto a = constant(*mixer, 0.8f, 10);
    auto b = constant(*mixer, 0.7f, 10);
    a->play();
    b->play();
    auto out = mix(*mixer, 1);
    // 0.8 + 0.7 = 1.5 on the left is clipped to 1, and -1.5 on the right to -1.
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], -1.0f);
}

TEST(Mixer, PausedStreamKeepsItsChannelAndPosition) {
    auto mixer = std::make_shared<Mixer>(kRate);
    auto first = constant(*mixer, 0.1f, 100);
    auto s = constant(*mixer, 0.5f, 100);
    // Pausing needs a channel; -1 stands for none.
    EXPECT_FALSE(s->setPaused(true));  // not on a channel yet
    EXPECT_EQ(s->channel(), -1);
    first->play();
    s->play();
    // first took channel 0, so s gets the next one, 1.
    EXPECT_EQ(s->channel(), 1);
    mix(*mixer, 10);
    ASSERT_TRUE(s->setPaused(true));
    first->stop();  // frees channel 0: the paused stream must not move there
    auto out = mix(*mixer, 10);
    EXPECT_EQ(out[0], 0.0f);
    // Ten frames mixed while paused neither sound nor advance the stream.
    EXPECT_EQ(s->position(), 10);
    EXPECT_TRUE(s->active());
    ASSERT_TRUE(s->play());
    EXPECT_EQ(s->channel(), 1);
    EXPECT_FALSE(s->paused());
    EXPECT_FLOAT_EQ(mix(*mixer, 1)[0], 0.5f);
    // After resuming, one more frame moves the position from 10 to 11.
    EXPECT_EQ(s->position(), 11);
}

TEST(Mixer, StopLeavesTheChannelAndRewinds) {
    auto mixer = std::make_shared<Mixer>(kRate);
    auto s = constant(*mixer, 0.5f, 100);
    s->play();
    mix(*mixer, 10);
    s->stop();
    EXPECT_FALSE(s->active());
    // stop frees the channel and rewinds to 0, so the next mix is silent.
    EXPECT_EQ(s->position(), 0);
    EXPECT_EQ(mix(*mixer, 1)[0], 0.0f);
}

TEST(Mixer, OneShotStreamEndsAndPlaysAgainFromTheStart) {
    auto mixer = std::make_shared<Mixer>(kRate);
    auto s = constant(*mixer, 0.5f, 5);
    s->play();
    auto out = mix(*mixer, 8);
    // A five-frame stream fills frames 0 to 4, and frames 5 to 7 are silent.
    EXPECT_FLOAT_EQ(out[2 * 4], 0.5f);
    EXPECT_EQ(out[2 * 5], 0.0f);
    EXPECT_FALSE(s->active());
    EXPECT_EQ(s->channel(), 0);  // remembered
    ASSERT_TRUE(s->play());
    EXPECT_EQ(s->position(), 0);
}

TEST(Mixer, LoopingStreamStartsOverAndSeeksRoundItsLength) {
    auto mixer = std::make_shared<Mixer>(kRate);
    auto s = mixer->createStream(std::make_unique<test::SyntheticDecoder>(
                                     3, kRate, [](std::int64_t i) { return 0.1f * static_cast<float>(i + 1); }),
                                 true);
    s->play();
    auto out = mix(*mixer, 7);
    // The three frames 0.1, 0.2 and 0.3 repeat from the start when the end is reached.
    const float expected[] = {0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f};
    for (int i = 0; i < 7; ++i) EXPECT_FLOAT_EQ(out[2 * i], expected[i]) << i;
    EXPECT_TRUE(s->active());
    // Seeking a looping stream wraps by its length, so 7 becomes 7 mod 3 = 1; a negative frame
    // goes to 0.
    s->seek(7);
    EXPECT_EQ(s->position(), 1);
    s->seek(-1);
    EXPECT_EQ(s->position(), 0);
}

TEST(Mixer, LoopingStreamWithoutSoundDoesNotSpin) {
    auto mixer = std::make_shared<Mixer>(kRate);
    // A zero-length looping stream has nothing to restart on; mix must return silence without
    // looping forever.
    auto s = constant(*mixer, 0.5f, 0, true);
    s->play();
    EXPECT_EQ(mix(*mixer, 4)[0], 0.0f);
}

TEST(Mixer, PlayFailsWhenEveryChannelIsBusy) {
    auto mixer = std::make_shared<Mixer>(kRate);
    std::vector<std::shared_ptr<MixerStream>> streams;
    for (int i = 0; i < Mixer::kChannelCount; ++i) {
        streams.push_back(constant(*mixer, 0.0f, 10));
        ASSERT_TRUE(streams.back()->play());
        EXPECT_EQ(streams.back()->channel(), i);
    }
    auto extra = constant(*mixer, 0.0f, 10);
    EXPECT_FALSE(extra->play());
    EXPECT_EQ(extra->channel(), -1);
    // Dropping the only reference to stream 17 frees its channel, and the extra stream takes that
    // one free channel.
    streams[17].reset();  // a destroyed stream frees its channel
    ASSERT_TRUE(extra->play());
    EXPECT_EQ(extra->channel(), 17);
}

}  // namespace
}  // namespace kelmar::audio
