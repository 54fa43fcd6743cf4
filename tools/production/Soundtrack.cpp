#include "Soundtrack.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kelmar::production {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kBeat = 0.5;  // 120 beats a minute
constexpr double kBar = 4 * kBeat;

double noteFrequency(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// A minor, F major, C major, G major: root notes and chord tones.
constexpr int kRoots[4] = {45, 41, 48, 43};
constexpr int kChords[4][3] = {{57, 60, 64}, {53, 57, 60}, {55, 60, 64}, {55, 59, 62}};

// A small linear-congruential noise source, the same on every run.
struct Noise {
    std::uint32_t state = 22222;
    double next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
    }
};

}  // namespace

std::vector<float> synthesiseSoundtrack(double seconds) {
    const auto frames = static_cast<std::size_t>(seconds * kSoundtrackRate);
    std::vector<float> out(frames * 2, 0.0f);
    Noise noise;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kSoundtrackRate;
        const int bar = static_cast<int>(t / kBar);
        const int chord = bar % 4;
        const double inBar = std::fmod(t, kBar);
        const double inBeat = std::fmod(t, kBeat);
        const int beat = static_cast<int>(inBar / kBeat);

        // Pad: the chord's three notes, softly detuned, swelling each bar.
        double pad = 0.0;
        for (int n = 0; n < 3; ++n) {
            const double f = noteFrequency(kChords[chord][n]);
            pad += std::sin(kTwoPi * f * t) + 0.3 * std::sin(kTwoPi * f * 1.003 * t + n);
        }
        pad *= 0.05 * (0.6 + 0.4 * std::sin(std::numbers::pi * inBar / kBar));

        // Bass on every half beat, plucked.
        const double inHalf = std::fmod(t, kBeat / 2);
        const double bassF = noteFrequency(kRoots[chord] - 12 + ((static_cast<int>(t / (kBeat / 2)) % 4 == 3) ? 12 : 0));
        const double bass = 0.22 * std::exp(-inHalf * 9.0) * std::tanh(3.0 * std::sin(kTwoPi * bassF * t));

        // Arpeggio in sixteenths, from the second part of the tune on.
        double arp = 0.0;
        if (t >= 8.0) {
            const double sixteenth = kBeat / 4;
            const int step = static_cast<int>(t / sixteenth);
            const double inStep = std::fmod(t, sixteenth);
            const int note = kChords[chord][step % 3] + 12 * ((step / 3) % 2);
            arp = 0.08 * std::exp(-inStep * 18.0) * std::sin(kTwoPi * noteFrequency(note) * t);
        }

        // Kick on each beat, hi-hat between.
        const double kick = 0.5 * std::exp(-inBeat * 14.0) * std::sin(kTwoPi * (45.0 + 120.0 * std::exp(-inBeat * 30.0)) * inBeat);
        const double hatTime = std::fmod(t + kBeat / 2, kBeat);
        const double hat = (t >= 4.0 ? 0.05 : 0.0) * std::exp(-hatTime * 40.0) * noise.next();
        const double snare = (beat % 2 == 1 && t >= 16.0) ? 0.12 * std::exp(-inBeat * 20.0) * noise.next() : 0.0;

        // Fade the whole tune out over its last two seconds.
        const double fade = std::clamp((seconds - t) / 2.0, 0.0, 1.0);
        const double centre = (pad + bass + kick + snare) * fade;
        const double left = centre + (arp * 0.8 + hat * 0.5) * fade;
        const double right = centre + (arp * 0.5 + hat * 0.8) * fade;
        out[i * 2] = static_cast<float>(std::clamp(left, -1.0, 1.0));
        out[i * 2 + 1] = static_cast<float>(std::clamp(right, -1.0, 1.0));
    }
    return out;
}

std::vector<std::uint8_t> encodeMp3(const std::vector<float>& stereo, int sampleRate) {
    lame_t lame = lame_init();
    if (!lame) return {};
    lame_set_in_samplerate(lame, sampleRate);
    lame_set_num_channels(lame, 2);
    lame_set_brate(lame, 128);
    lame_set_quality(lame, 5);
    lame_set_write_id3tag_automatic(lame, 0);
    std::vector<std::uint8_t> mp3;
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return {};
    }
    const int frames = static_cast<int>(stereo.size() / 2);
    const int chunk = 8192;
    std::vector<unsigned char> buffer(static_cast<std::size_t>(chunk * 5 / 4 + 7200));
    for (int start = 0; start < frames; start += chunk) {
        const int n = std::min(chunk, frames - start);
        const int bytes = lame_encode_buffer_interleaved_ieee_float(lame, stereo.data() + std::size_t(start) * 2, n,
                                                                    buffer.data(), static_cast<int>(buffer.size()));
        if (bytes < 0) {
            lame_close(lame);
            return {};
        }
        mp3.insert(mp3.end(), buffer.begin(), buffer.begin() + bytes);
    }
    const int tail = lame_encode_flush(lame, buffer.data(), static_cast<int>(buffer.size()));
    if (tail > 0) mp3.insert(mp3.end(), buffer.begin(), buffer.begin() + tail);
    lame_close(lame);
    return mp3;
}

}  // namespace kelmar::production
