// The show's tune follows its segments: each section starts on its segment's
// first sample and sounds as its description says, the drums hit on the
// beats, and the encoded file decodes with every beat where it was written.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Soundtrack.h"
#include "platform/audio/Mp3Decoder.h"

namespace kelmar::production {
namespace {

Segment section(double bars, Section music) {
    return {.name = "section", .length = bars * kBar, .music = std::move(music), .writeMedia = nullptr, .layers = nullptr};
}

const Section kQuietPad{.pad = 1.0, .bells = 0.4};
const Section kDrums{.pad = 0.6, .bass = Bass::pulsing, .drums = Drums::full, .arpeggio = 1.0};
const Section kBreakdown{.chords = {kFMajor, kCMajor}, .pad = 0.9, .bells = 0.6};
const Section kEnding{.chords = {kGMajor, kAMinor}, .ending = true};

// Root mean square of both channels from `from` to `to` seconds.
double rms(const std::vector<float>& stereo, double from, double to) {
    const auto first = static_cast<std::size_t>(std::llround(from * kSoundtrackRate)) * 2;
    const auto last = std::min(stereo.size(), static_cast<std::size_t>(std::llround(to * kSoundtrackRate)) * 2);
    double sum = 0.0;
    for (std::size_t i = first; i < last; ++i) sum += double{stereo[i]} * stereo[i];
    return last > first ? std::sqrt(sum / static_cast<double>(last - first)) : 0.0;
}

TEST(Soundtrack, EachSectionSoundsAsDescribedFromItsSegmentsStart) {
    const std::vector<Segment> tune = {section(2, kQuietPad), section(2, kDrums), section(2, kBreakdown),
                                       section(2, kEnding)};
    const std::vector<float> audio = synthesiseSoundtrack(tune);
    ASSERT_EQ(audio.size(), static_cast<std::size_t>(8 * kBar * kSoundtrackRate) * 2);

    const double drumsStart = 2 * kBar, breakdownStart = 4 * kBar, endingStart = 6 * kBar, end = 8 * kBar;
    // The drums are louder than the quiet sections on either side.
    EXPECT_GT(rms(audio, drumsStart, breakdownStart), 1.6 * rms(audio, 0, drumsStart));
    EXPECT_GT(rms(audio, drumsStart, breakdownStart), 1.6 * rms(audio, breakdownStart, endingStart));

    // Every beat of the drums section, its first above all, is a hit: the
    // 20 ms after it are much louder than the 20 ms before it.
    for (int beat = 0; beat < 2 * kBeatsPerBar; ++beat) {
        const double at = drumsStart + beat * kBeat;
        EXPECT_GT(rms(audio, at, at + 0.02), 3.0 * rms(audio, at - 0.02, at)) << "beat " << beat;
    }
    // The breakdown drops the drums on its first beat.
    EXPECT_LT(rms(audio, breakdownStart, breakdownStart + kBeat),
              0.6 * rms(audio, breakdownStart - kBeat, breakdownStart));
    // The ending dies away to silence by the end of the tune.
    EXPECT_LT(rms(audio, end - 0.05, end), 0.1 * rms(audio, endingStart, endingStart + kBar));
    EXPECT_LT(rms(audio, end - 0.01, end), 1e-3);
}

// Decibels of the root mean square of both channels over a bar.
double barLevel(const std::vector<float>& stereo, int bar) {
    return 20.0 * std::log10(rms(stereo, bar * kBar, (bar + 1) * kBar));
}

TEST(Soundtrack, TheEightBarsBeforeAMainSectionBuildUpIntoIt) {
    const Section quiet{.pad = 1.0, .bells = 0.4, .level = 0.4};
    const Section main{.pad = 0.6, .bass = Bass::pulsing, .drums = Drums::full, .arpeggio = 1.0, .level = 1.0, .main = true};
    const std::vector<float> audio = synthesiseSoundtrack({section(10, quiet), section(2, main)});
    // Two bars as they were, then eight rising to the main section's level.
    EXPECT_NEAR(barLevel(audio, 1), barLevel(audio, 0), 1.0);
    for (int bar = 3; bar < 10; ++bar) EXPECT_GT(barLevel(audio, bar), barLevel(audio, bar - 1) - 0.3) << bar;
    EXPECT_GT(barLevel(audio, 9) - barLevel(audio, 2), 6.0);
    // Without a main section after it, the same section stays level.
    const std::vector<float> flat = synthesiseSoundtrack({section(10, quiet)});
    EXPECT_NEAR(barLevel(flat, 9), barLevel(flat, 2), 1.0);
}

// Pearson correlation of the left and right channels.
double leftRightCorrelation(const std::vector<float>& stereo) {
    double l = 0, r = 0, ll = 0, rr = 0, lr = 0;
    const double n = static_cast<double>(stereo.size() / 2);
    for (std::size_t i = 0; i + 1 < stereo.size(); i += 2) {
        l += stereo[i], r += stereo[i + 1];
        ll += double{stereo[i]} * stereo[i], rr += double{stereo[i + 1]} * stereo[i + 1], lr += double{stereo[i]} * stereo[i + 1];
    }
    return (lr - l * r / n) / std::sqrt((ll - l * l / n) * (rr - r * r / n));
}

TEST(Soundtrack, TheTuneIsWideNotInTheMiddle) {
    const Section full{.pad = 0.6, .bass = Bass::pulsing, .drums = Drums::full, .arpeggio = 1.0, .lead = 1.0};
    EXPECT_LT(leftRightCorrelation(synthesiseSoundtrack({section(4, full)})), 0.9);
    EXPECT_LT(leftRightCorrelation(synthesiseSoundtrack({section(4, kQuietPad)})), 0.9);
}

TEST(Soundtrack, TheSameSamplesOnEveryRun) {
    const std::vector<Segment> tune = {section(1, kDrums), section(1, kBreakdown)};
    EXPECT_EQ(synthesiseSoundtrack(tune), synthesiseSoundtrack(tune));
}

TEST(Soundtrack, TheEncodedTuneDecodesWithItsBeatsInPlace) {
    const std::vector<Segment> tune = {section(1, kQuietPad), section(1, kDrums)};
    const std::vector<float> audio = synthesiseSoundtrack(tune);
    std::string error;
    auto decoder = audio::Mp3Decoder::open(encodeMp3(audio, kSoundtrackRate), error);
    ASSERT_TRUE(decoder) << error;
    // The encoder's delay and padding are dropped: as long as the tune, and
    // the drums' first hit on the sample where its section starts.
    EXPECT_EQ(decoder->length(), static_cast<std::int64_t>(audio.size() / 2));
    std::vector<float> decoded(audio.size());
    for (std::size_t done = 0; done < decoded.size();) {
        const int frames = decoder->read(decoded.data() + done, static_cast<int>((decoded.size() - done) / 2));
        ASSERT_GT(frames, 0);
        done += static_cast<std::size_t>(frames) * 2;
    }
    EXPECT_GT(rms(decoded, kBar, kBar + 0.005), 4.0 * rms(decoded, kBar - 0.005, kBar));
}

}  // namespace
}  // namespace kelmar::production
