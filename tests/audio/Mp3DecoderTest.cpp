/*
 * Tests Mp3Decoder on MP3s encoded at test time by encodeMp3, decoding in blocks of 4096 frames
 * until read returns nothing. It checks gapless length and the level of a 1 kHz tone, and compares
 * sample-exact seeks with a full decode of a sweep. It also checks mono 22050 Hz input coming out
 * as duplicated stereo at that rate, the refusal of non-MPEG bytes, and partial decoding of a
 * truncated file.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "audio/TestTunes.h"
#include "platform/audio/Mp3Decoder.h"

namespace kelmar::audio {
namespace {

std::vector<float> decodeAll(AudioDecoder& dec) {
    std::vector<float> out;
    std::vector<float> block(2 * 4096);
    // read returns frames, and each frame is two floats in the block; the loop ends when it
    // returns 0 or less.
    for (int n; (n = dec.read(block.data(), 4096)) > 0;) out.insert(out.end(), block.begin(), block.begin() + 2 * n);
    return out;
}

double decibels(double ratio) { return 20.0 * std::log10(ratio); }

TEST(Mp3Decoder, DecodesATuneToItsExactLengthAndLevel) {
    const int rate = 44100;
    auto tone = test::sineTone(rate, 2.0, 1000.0, 0.5f);
    std::string error;
    auto dec = Mp3Decoder::open(test::encodeMp3(tone, 2, rate), error);
    ASSERT_TRUE(dec) << error;
    EXPECT_EQ(dec->sampleRate(), rate);
    // Gapless decoding gives back exactly the frames that were encoded.
    EXPECT_EQ(dec->length(), 2 * rate);
    auto pcm = decodeAll(*dec);
    ASSERT_EQ(pcm.size(), tone.size());
    EXPECT_EQ(dec->position(), 2 * rate);
    // The window skips the first 0.1 s, 4410 frames, and a 0.5-peak sine has an RMS of 0.5/√2 ≈
    // 0.354, which the next line expects within 0.5 dB.
    double level = test::rms(pcm, 2 * 4410, 2 * rate);  // one second from 0.1 s on
    EXPECT_NEAR(decibels(level / (0.5 / std::sqrt(2.0))), 0.0, 0.5);
}

TEST(Mp3Decoder, SeeksToTheExactFrame) {
    const int rate = 44100;
    // A rising tone, so that every position sounds different.
    std::vector<float> sweep(2 * 3 * rate);
    for (std::size_t i = 0; i < sweep.size() / 2; ++i) {
        double t = double(i) / rate;
        sweep[2 * i] = sweep[2 * i + 1] = static_cast<float>(0.4 * std::sin(2 * std::numbers::pi * (200 + 300 * t) * t));
    }
    auto mp3 = test::encodeMp3(sweep, 2, rate);
    std::string error;
    auto whole = Mp3Decoder::open(mp3, error);
    ASSERT_TRUE(whole) << error;
    auto reference = decodeAll(*whole);

    for (std::int64_t target : {std::int64_t{12345}, std::int64_t{rate}, std::int64_t{2 * rate + 777}, std::int64_t{0}}) {
        SCOPED_TRACE(target);
        whole->seek(target);
        EXPECT_EQ(whole->position(), target);
        std::vector<float> block(2 * 1000);
        ASSERT_EQ(whole->read(block.data(), 1000), 1000);
        float worst = 0;
        // The reference is interleaved too, so frame target starts at float 2 * target.
        for (int i = 0; i < 2000; ++i) worst = std::max(worst, std::abs(block[i] - reference[2 * target + i]));
        EXPECT_LT(worst, 1e-4f);
    }
    // Seeks clamp: below zero goes to 0, and past 3 s goes to the length.
    whole->seek(-5);
    EXPECT_EQ(whole->position(), 0);
    whole->seek(10 * rate);
    EXPECT_EQ(whole->position(), whole->length());
}

TEST(Mp3Decoder, MonoAndOtherRatesComeOutAsStereoAtTheirOwnRate) {
    const int rate = 22050;
    auto tone = test::sineTone(rate, 1.0, 440.0, 0.5f, 1);
    std::string error;
    auto dec = Mp3Decoder::open(test::encodeMp3(tone, 1, rate, 64), error);
    ASSERT_TRUE(dec) << error;
    EXPECT_EQ(dec->sampleRate(), rate);
    EXPECT_EQ(dec->length(), rate);
    auto pcm = decodeAll(*dec);
    ASSERT_EQ(pcm.size(), 2u * rate);
    // Mono is copied to both channels, so each pair must be exactly equal.
    for (std::size_t i = 0; i < pcm.size(); i += 2) ASSERT_EQ(pcm[i], pcm[i + 1]);
    // A 0.5-peak sine has an RMS of about 0.354, so 0.3 allows for encoding loss.
    EXPECT_GT(test::rms(pcm, 0, pcm.size()), 0.3);
}

TEST(Mp3Decoder, RejectsWhatIsNotMpegAudio) {
    std::vector<std::vector<std::uint8_t>> cases = {
        {},
        std::vector<std::uint8_t>(5000, 0),
        std::vector<std::uint8_t>{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'},
    };
    for (const auto& bytes : cases) {
        std::string error;
        EXPECT_FALSE(Mp3Decoder::open(bytes, error)) << bytes.size();
        EXPECT_FALSE(error.empty());
    }
}

TEST(Mp3Decoder, ACutOffFilePlaysWhatItHas) {
    const int rate = 44100;
    auto mp3 = test::encodeMp3(test::sineTone(rate, 2.0, 1000.0, 0.5f), 2, rate);
    mp3.resize(mp3.size() / 2 + 7);  // ends in the middle of a frame
    std::string error;
    auto dec = Mp3Decoder::open(mp3, error);
    ASSERT_TRUE(dec) << error;
    auto pcm = decodeAll(*dec);
    // 44100 floats are half a second of stereo frames, and 4 * 44100 floats are the whole two
    // seconds; the cut file must land strictly between the two.
    EXPECT_GT(pcm.size(), 2u * rate / 2);
    EXPECT_LT(pcm.size(), 2u * 2 * rate);
}

}  // namespace
}  // namespace kelmar::audio
