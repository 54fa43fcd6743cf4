#include "Soundtrack.h"

#include <lame/lame.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "Melody.h"

namespace kelmar::production {

namespace {

constexpr double kSixteenth = kBeat / 4;
// Chords and held notes cross-fade over this long, so no change clicks.
constexpr double kCrossFade = 0.25;
// How long an ending section takes to die away.
constexpr double kDyingAway = 2 * kBar;
// How long the build-up into a main section lasts.
constexpr double kBuildUp = 8 * kBar;
// The lead's echoes: a dotted eighth later on the right, twice that on the left.
constexpr double kEchoDelay = 0.75 * kBeat;

// Every MIDI note's frequency, worked out once: the synthesiser asks for
// several a sample.
double noteFrequency(int midi) {
    static const std::array<double, 128> frequencies = [] {
        std::array<double, 128> f{};
        for (int n = 0; n < 128; ++n) f[static_cast<std::size_t>(n)] = 440.0 * std::pow(2.0, (n - 69) / 12.0);
        return f;
    }();
    return frequencies[static_cast<std::size_t>(std::clamp(midi, 0, 127))];
}

// The sine of `cycles` whole turns, from a table: the tune takes a dozen a
// sample, eight million samples long, at every build.
double sine(double cycles) {
    constexpr int kSteps = 4096;
    static const std::array<double, kSteps + 1> table = [] {
        std::array<double, kSteps + 1> s{};
        for (int i = 0; i <= kSteps; ++i) s[static_cast<std::size_t>(i)] = std::sin(2.0 * std::numbers::pi * i / kSteps);
        return s;
    }();
    const double at = (cycles - std::floor(cycles)) * kSteps;
    const auto i = std::min(static_cast<std::size_t>(at), std::size_t{kSteps - 1});
    const double between = at - static_cast<double>(i);
    return table[i] + (table[i + 1] - table[i]) * between;
}

// A small linear-congruential noise source, the same on every run.
struct Noise {
    std::uint32_t state = 22222;
    double next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<double>(state >> 8) / 8388608.0 - 1.0;
    }
};

// A level that follows its target within a few milliseconds, so that a
// section's louder or softer pad does not step.
struct Glide {
    double value = 0.0;
    double follow(double target) { return value += (target - value) * 0.002; }
};

// The sustained chord: each note as two detuned voices, tuned apart on the
// left and on the right so that the chord is wide, not in the middle.
double padVoice(const Chord& chord, double t, double side) {
    double sum = 0.0;
    for (int n = 0; n < 3; ++n) {
        const double f = noteFrequency(chord.notes[n]);
        sum += sine(f * (1.0 + 0.0015 * side) * t + 0.25 * side) + 0.5 * sine(f * (1.0 - 0.003 * side) * t + n / 6.0);
    }
    return sum;
}

double heldBassVoice(const Chord& chord, double t, double) {
    const double f = noteFrequency(chord.bass);
    return sine(f * t) + 0.3 * sine(2.0 * f * t);
}

// Where the tune is at one moment: the section, the bar and beat in it.
struct Place {
    std::size_t section = 0;
    double inSection = 0.0;
    int bar = 0;
    double inBar = 0.0;
    int beat = 0;
    double inBeat = 0.0;
    const Chord* chord = nullptr;
};

class Synthesiser {
public:
    explicit Synthesiser(const std::vector<Segment>& segments)
        : segments_(segments), echo_(static_cast<std::size_t>(std::lround(2 * kEchoDelay * kSoundtrackRate)), 0.0) {
        double start = 0.0;
        for (const Segment& s : segments) {
            starts_.push_back(start);
            start += s.length;
        }
        length_ = start;
        for (std::size_t i = 0; i < segments.size(); ++i) {
            if (!segments[i].music.main) continue;
            const double begin = std::max(0.0, starts_[i] - kBuildUp);
            std::size_t before = 0;
            while (before + 1 < i && starts_[before + 1] <= begin) ++before;
            buildUps_.push_back({begin, starts_[i], std::max(1e-3, segments[before].music.level),
                                 std::max(1e-3, segments[i].music.level)});
        }
    }

    double length() const { return length_; }

    // One stereo frame at `t` seconds; frames must come in order.
    std::pair<double, double> frame(double t) {
        const Place p = place(t);
        const Section& music = segments_[p.section].music;
        if (p.chord != chord_) {
            previousChord_ = chord_;
            chord_ = p.chord;
            chordSince_ = t;
        }
        const double sinceChange = t - chordSince_;
        const double in = std::min(1.0, sinceChange / kCrossFade);

        // Pad and held bass: the new chord fades in as the old one fades out.
        auto sustained = [&](auto voice, double side) {
            double v = in * voice(*chord_, t, side);
            if (previousChord_ && in < 1.0) v += (1.0 - in) * voice(*previousChord_, t, side);
            return v;
        };
        const double padGain = padLevel_.follow(0.05 * music.pad) * (0.7 + 0.3 * sine(p.inBar / kBar / 2));
        const double padLeft = padGain * sustained(padVoice, -1.0), padRight = padGain * sustained(padVoice, 1.0);
        double bass = heldBassLevel_.follow(music.bass == Bass::held ? 0.07 : 0.0) * sustained(heldBassVoice, 0.0);
        if (music.bass == Bass::pulsing) bass += pulsingBass(p, t);

        // The arpeggio's notes alternate between the sides.
        const double arp = music.arpeggio > 0.0 ? music.arpeggio * arpeggio(p, t) : 0.0;
        const bool arpLeft = static_cast<int>(p.inBar / kSixteenth) % 2 == 0;
        const double bell = music.bells > 0.0 ? music.bells * bells(p) : 0.0;
        const double leadGain = leadLevel_.follow(music.lead);
        const double dryLead = leadGain > 1e-4 ? leadGain * lead(p, music) : 0.0;
        const auto [echoLeft, echoRight] = leadEchoes(dryLead);
        // The drums' noise only partly shared between the sides, so that
        // snares and hats sound wide while the kick stays in the middle.
        const double noiseLeft = noise_.next();
        const double noiseRight = 0.5 * noiseLeft + 0.85 * sideNoise_.next();
        const auto [kick, snareLeft, hatLeft] = drums(p, music, noiseLeft);
        const Hits onRight = drums(p, music, noiseRight);
        const auto [riserLeft, riserRight] = buildUp(t);

        double gain = level(t, p);
        if (music.ending) {
            const double end = starts_[p.section] + segments_[p.section].length;
            gain *= std::clamp((end - t) / kDyingAway, 0.0, 1.0);
        }
        const double centre = bass + kick;
        const double left = gain * (centre + snareLeft + padLeft + arp * (arpLeft ? 1.0 : 0.15) + hatLeft * 0.6 + bell * 0.4 +
                                    dryLead + echoLeft + riserLeft);
        const double right = gain * (centre + onRight.snare + padRight + arp * (arpLeft ? 0.15 : 1.0) + onRight.hat * 0.8 + bell * 1.0 +
                                     dryLead * 0.5 + echoRight + riserRight);
        return {std::tanh(left), std::tanh(right)};
    }

private:
    Place place(double t) {
        while (section_ + 1 < segments_.size() && t >= starts_[section_ + 1]) ++section_;
        Place p;
        p.section = section_;
        p.inSection = t - starts_[section_];
        p.bar = static_cast<int>(p.inSection / kBar);
        p.inBar = p.inSection - p.bar * kBar;
        p.beat = static_cast<int>(p.inBar / kBeat);
        p.inBeat = p.inBar - p.beat * kBeat;
        const std::vector<Chord>& chords = segments_[section_].music.chords;
        p.chord = chords.empty() ? &kAMinor : &chords[static_cast<std::size_t>(p.bar) % chords.size()];
        return p;
    }

    // The section's level, or, in the build-up before a main section, a
    // rise in decibels from the level where the build-up began to the main
    // section's.
    double level(double t, const Place& p) const {
        for (const BuildUp& b : buildUps_)
            if (t >= b.start && t < b.end) return b.from * std::pow(b.to / b.from, (t - b.start) / kBuildUp);
        return segments_[p.section].music.level;
    }

    // The noise swelling through a build-up (apart on the two sides) and
    // the snare roll of its last two bars, eighths then sixteenths.
    std::pair<double, double> buildUp(double t) {
        for (const BuildUp& b : buildUps_) {
            if (t < b.start || t >= b.end) continue;
            const double x = (t - b.start) / kBuildUp;
            const double toGo = b.end - t;
            double roll = 0.0;
            if (toGo <= 2 * kBar && toGo > kBeat) {
                const double every = toGo > kBar ? kBeat / 2 : kSixteenth;
                const double since = std::fmod(t - b.start, every);
                roll = (0.03 + 0.06 * x) * std::exp(-since * 30.0) * riserNoise_.next();
            }
            const double swell = 0.06 * x * x * x;
            return {swell * riserNoise_.next() + roll, swell * riserNoise_.next() + roll};
        }
        return {0.0, 0.0};
    }

    // A soft sawtooth of five harmonics with a vibrato that sets in as the
    // note is held, struck at each note and let go just before the next.
    double lead(const Place& p, const Section& music) {
        const MelodyNote note = melodyNoteAt(music, p.bar, p.inBar);
        const double vibrato = 1.0 + 0.004 * std::clamp((note.since - 0.15) / 0.3, 0.0, 1.0) *
                                         sine(5.5 * note.since);
        leadPhase_ += noteFrequency(note.midi) * vibrato / kSoundtrackRate;
        leadPhase_ -= std::floor(leadPhase_);
        double wave = 0.0, weight = 1.0;
        for (int k = 1; k <= 5; ++k, weight *= 0.75) wave += weight / k * sine(k * leadPhase_);
        const double attack = std::min(1.0, note.since / 0.01);
        const double release = std::clamp((note.length - note.since) / 0.04, 0.0, 1.0);
        return 0.085 * attack * release * (0.75 + 0.25 * std::exp(-note.since * 4.0)) * wave;
    }

    std::pair<double, double> leadEchoes(double dry) {
        const std::size_t delay = echo_.size() / 2;
        const double right = 0.5 * echo_[(echoAt_ + echo_.size() - delay) % echo_.size()];
        const double left = 0.3 * echo_[echoAt_];
        echo_[echoAt_] = dry;
        echoAt_ = (echoAt_ + 1) % echo_.size();
        return {left, right};
    }

    // Plucked on every eighth, an octave up on the last of each four.
    static double pulsingBass(const Place& p, double t) {
        const double inEighth = std::fmod(p.inBeat, kBeat / 2);
        const int eighth = static_cast<int>(p.inBar / (kBeat / 2));
        const double f = noteFrequency(p.chord->bass + (eighth % 4 == 3 ? 12 : 0));
        return 0.2 * std::exp(-inEighth * 9.0) * std::tanh(3.0 * sine(f * t));
    }

    // The chord broken into sixteenths, rising through two octaves.
    static double arpeggio(const Place& p, double t) {
        const int step = static_cast<int>(p.inBar / kSixteenth);
        const double inStep = p.inBar - step * kSixteenth;
        const int note = p.chord->notes[static_cast<std::size_t>(step % 3)] + 12 * ((step / 3) % 2);
        return 0.08 * std::exp(-inStep * 18.0) * sine(noteFrequency(note) * t);
    }

    // An inharmonic bell, struck on the bar's first and third beat.
    static double bells(const Place& p) {
        const double since = p.inBar - (p.beat < 2 ? 0.0 : 2 * kBeat);
        const double f = noteFrequency(p.chord->notes[p.beat < 2 ? 2 : 1] + 12);
        return 0.1 * std::exp(-since * 3.0) * (sine(f * since) + 0.4 * sine(2.76 * f * since));
    }

    struct Hits {
        double kick = 0.0, snare = 0.0, hat = 0.0;
    };

    // The drums at one moment, their snare and hats from `noise`.
    Hits drums(const Place& p, const Section& music, double noise) const {
        Hits h;
        const bool lastBeat = p.inSection >= segments_[p.section].length - kBeat;
        const bool nextHasDrums = p.section + 1 < segments_.size() && segments_[p.section + 1].music.drums != Drums::none;
        if (lastBeat && nextHasDrums) {
            // A fill of four rising snare hits leads into drums.
            const int step = static_cast<int>(p.inBeat / kSixteenth);
            const double inStep = p.inBeat - step * kSixteenth;
            h.snare = 0.05 * (step + 1) * std::exp(-inStep * 25.0) * noise;
        }
        if (music.drums == Drums::none) return h;

        const bool kickBeat = music.drums != Drums::halfTime || p.beat % 2 == 0;
        if (kickBeat)
            h.kick = 0.55 * std::exp(-p.inBeat * 14.0) *
                     sine((45.0 + 120.0 * std::exp(-p.inBeat * 30.0)) * p.inBeat);
        const double sinceOffBeat = std::fmod(p.inBeat + kBeat / 2, kBeat);
        h.hat = 0.05 * std::exp(-sinceOffBeat * 40.0) * noise;
        if (music.drums == Drums::full && p.beat % 2 == 1 && !(lastBeat && nextHasDrums))
            h.snare = 0.12 * std::exp(-p.inBeat * 20.0) * noise +
                      0.06 * std::exp(-p.inBeat * 30.0) * sine(180.0 * p.inBeat);
        // A cymbal marks the section's first beat.
        if (p.inSection < kBar) h.hat += 0.12 * std::exp(-p.inSection * 2.5) * noise;
        return h;
    }

    const std::vector<Segment>& segments_;
    std::vector<double> starts_;
    double length_ = 0.0;
    std::size_t section_ = 0;
    const Chord* chord_ = nullptr;
    const Chord* previousChord_ = nullptr;
    double chordSince_ = 0.0;
    Glide padLevel_, heldBassLevel_, leadLevel_;
    Noise noise_;
    Noise riserNoise_{4711};
    Noise sideNoise_{911};
    double leadPhase_ = 0.0;
    std::vector<double> echo_;  // the dry lead over twice the echo delay
    std::size_t echoAt_ = 0;

    struct BuildUp {
        double start = 0.0, end = 0.0;  // seconds
        double from = 1.0, to = 1.0;    // levels
    };
    std::vector<BuildUp> buildUps_;
};

}  // namespace

std::vector<float> synthesiseSoundtrack(const std::vector<Segment>& segments) {
    if (segments.empty()) return {};
    Synthesiser synth(segments);
    const auto frames = static_cast<std::size_t>(std::llround(synth.length() * kSoundtrackRate));
    std::vector<float> out(frames * 2);
    for (std::size_t i = 0; i < frames; ++i) {
        const auto [left, right] = synth.frame(static_cast<double>(i) / kSoundtrackRate);
        out[i * 2] = static_cast<float>(left);
        out[i * 2 + 1] = static_cast<float>(right);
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
    // The encoder left its first frame blank for the tag that tells a decoder
    // how many samples of delay and padding to drop; without it every beat
    // would sound a few hundredths of a second after its cut.
    const std::size_t tag = lame_get_lametag_frame(lame, buffer.data(), buffer.size());
    if (tag > 0 && tag <= buffer.size() && tag <= mp3.size()) std::copy_n(buffer.begin(), tag, mp3.begin());
    lame_close(lame);
    return mp3;
}

}  // namespace kelmar::production
