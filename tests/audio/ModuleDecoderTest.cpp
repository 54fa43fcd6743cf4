/*
 * Tests ModuleDecoder on ProTracker modules built by makeModule, where each order is a 64-row
 * pattern of 0.12 s rows, 7.68 s in all. It checks the length, that the output is audible, seeking
 * to within a row, clamping past the end, and that junk or truncated bytes are refused or decoded
 * without a crash.
 */
#include <gtest/gtest.h>

#include "audio/TestTunes.h"
#include "platform/audio/ModuleDecoder.h"

namespace kelmar::audio {
namespace {

constexpr int kRate = 44100;
constexpr double kPatternSeconds = 64 * 0.12;  // 64 rows at speed 6, tempo 125

TEST(ModuleDecoder, PlaysATrackerModuleForItsDuration) {
    std::string error;
    auto dec = ModuleDecoder::open(test::makeModule(2), kRate, error);
    ASSERT_TRUE(dec) << error;
    EXPECT_EQ(dec->sampleRate(), kRate);
    // Two orders of 7.68 s give 15.36 s.
    EXPECT_NEAR(static_cast<double>(dec->length()) / kRate, 2 * kPatternSeconds, 0.01);
    std::vector<float> pcm(2 * kRate);
    ASSERT_EQ(dec->read(pcm.data(), kRate), kRate);
    EXPECT_GT(test::rms(pcm, 0, pcm.size()), 0.05);
    EXPECT_EQ(dec->position(), kRate);
}

TEST(ModuleDecoder, SeeksToTheTimeAsked) {
    std::string error;
    auto dec = ModuleDecoder::open(test::makeModule(3), kRate, error);
    ASSERT_TRUE(dec) << error;
    for (double seconds : {10.0, 3.3, 20.0, 0.0}) {
        dec->seek(static_cast<std::int64_t>(seconds * kRate));
        // Modules move in rows of 0.12 s.
        EXPECT_NEAR(static_cast<double>(dec->position()) / kRate, seconds, 0.121) << seconds;
    }
    // 1000 s is past the three orders' 23.04 s, so the position clamps to the length, and read
    // returns nothing.
    dec->seek(1000 * kRate);
    EXPECT_EQ(dec->position(), dec->length());
    float frame[2];
    EXPECT_EQ(dec->read(frame, 1), 0);
}

TEST(ModuleDecoder, RejectsWhatIsNotAModule) {
    for (std::size_t size : {std::size_t{0}, std::size_t{10}, std::size_t{4000}}) {
        std::vector<std::uint8_t> junk(size, 0xA5);
        std::string error;
        EXPECT_FALSE(ModuleDecoder::open(junk, kRate, error)) << size;
        EXPECT_FALSE(error.empty());
    }
}

TEST(ModuleDecoder, ACutOffModuleDoesNotCrash) {
    auto mod = test::makeModule(2);
    // makeModule writes a 1084-byte header, 1024 bytes of pattern and a 32-byte sample. So 600
    // cuts the sample headers, 1084 ends after the tag, 1100 cuts the pattern and size - 10 cuts
    // the sample.
    for (std::size_t size : {std::size_t{1100}, std::size_t{1084}, std::size_t{600}, mod.size() - 10}) {
        std::string error;
        auto dec = ModuleDecoder::open({mod.begin(), mod.begin() + static_cast<long>(size)}, kRate, error);
        if (!dec) continue;  // refusing it is as good as playing what is there
        std::vector<float> pcm(2 * 4096);
        dec->read(pcm.data(), 4096);
    }
}

}  // namespace
}  // namespace kelmar::audio
