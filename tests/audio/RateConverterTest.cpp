#include <gtest/gtest.h>

#include "audio/SyntheticDecoder.h"
#include "platform/audio/RateConverter.h"

namespace kelmar::audio {
namespace {

std::unique_ptr<test::SyntheticDecoder> ramp(std::int64_t length, int rate) {
    return std::make_unique<test::SyntheticDecoder>(length, rate, [](std::int64_t i) { return 0.001f * i; });
}

TEST(RateConverter, KeepsADecoderThatAlreadyRunsAtTheRate) {
    auto source = ramp(10, 44100);
    AudioDecoder* raw = source.get();
    EXPECT_EQ(atSampleRate(std::move(source), 44100).get(), raw);
}

TEST(RateConverter, InterpolatesBetweenSourceFrames) {
    // 3000 frames at 22050 Hz become 6000 at 44100 Hz; output frame n lies
    // at source position n / 2, so odd frames fall half way between two.
    auto conv = atSampleRate(ramp(3000, 22050), 44100);
    EXPECT_EQ(conv->sampleRate(), 44100);
    EXPECT_EQ(conv->length(), 6000);
    std::vector<float> out(2 * 7000);
    ASSERT_EQ(conv->read(out.data(), 7000), 6000);  // crosses several source blocks
    for (int n : {0, 1, 2, 2047, 2048, 2049, 5997}) {
        EXPECT_NEAR(out[2 * n], 0.001f * n / 2, 1e-5f) << n;
        EXPECT_NEAR(out[2 * n + 1], -0.001f * n / 2, 1e-5f) << n;
    }
    // Past the last source frame there is nothing to lean on: it is held.
    EXPECT_NEAR(out[2 * 5999], 0.001f * 2999, 1e-5f);
    EXPECT_EQ(conv->position(), 6000);
}

TEST(RateConverter, DownsamplesAndSeeksInOutputFrames) {
    // 48000 -> 32000: output frame n lies at source position 1.5 n.
    auto conv = atSampleRate(ramp(4800, 48000), 32000);
    EXPECT_EQ(conv->length(), 3200);
    conv->seek(1001);
    EXPECT_EQ(conv->position(), 1001);
    float frame[4];
    ASSERT_EQ(conv->read(frame, 2), 2);
    EXPECT_NEAR(frame[0], 0.001f * 1501.5f, 1e-4f);
    EXPECT_NEAR(frame[2], 0.001f * 1503.0f, 1e-4f);
    conv->seek(99999);
    EXPECT_EQ(conv->position(), 3200);
    EXPECT_EQ(conv->read(frame, 2), 0);
    conv->seek(0);
    ASSERT_EQ(conv->read(frame, 1), 1);
    EXPECT_FLOAT_EQ(frame[0], 0.0f);
}

}  // namespace
}  // namespace kelmar::audio
