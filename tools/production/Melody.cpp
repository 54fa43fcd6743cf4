#include "Melody.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace kelmar::production {

namespace {

constexpr double kEighth = kBeat / 2;
constexpr int kSlotsPerHalf = 4;  // eighths in half a bar

// Where the anchors aim over eight bars, in semitones above the register's
// floor: two four-bar arches, the second reaching higher.
constexpr std::array<int, 16> kContour{0, 3, 5, 3, 7, 5, 3, 0, 2, 5, 8, 10, 7, 5, 2, 0};
// Which eighths of each half bar start a note ('x'), over eight bars.
constexpr std::array<const char*, 16> kRhythm{"x.xx", "xxx.", "x.xx", "x...", "x.x.", "xxxx", "x.xx", "x...",
                                              "x.xx", "xxx.", "x.x.", "xxx.", "xxxx", "x.xx", "x.x.", "x..."};
constexpr int kRegisterFloor = 72;  // C5

const Chord& chordOf(const Section& s, int bar) {
    return s.chords.empty() ? kAMinor : s.chords[static_cast<std::size_t>(bar) % s.chords.size()];
}

bool inScale(int midi, const Chord& chord) {
    constexpr std::array<bool, 12> kMinor{true, false, true, false, true, true, false, true, false, true, false, true};
    const int pc = midi % 12;
    bool raisedSeventh = false;
    for (int n : chord.notes) raisedSeventh |= n % 12 == 8;
    if (raisedSeventh && (pc == 7 || pc == 8)) return pc == 8;
    return kMinor[static_cast<std::size_t>(pc)];
}

// `steps` notes of the scale up (or down) from `midi`.
int scaleStep(int midi, int steps, const Chord& chord) {
    const int direction = steps < 0 ? -1 : 1;
    for (int taken = 0; taken != steps; taken += direction) {
        do midi += direction;
        while (!inScale(midi, chord));
    }
    return midi;
}

// Scale steps from `from` to `to` (signed).
int stepsBetween(int from, int to, const Chord& chord) {
    int steps = 0;
    for (int n = from; n != to; n += to > from ? 1 : -1)
        if (inScale(n + (to > from ? 1 : -1), chord)) steps += to > from ? 1 : -1;
    return steps;
}

// The chord tone a half bar lands on: the one nearest its contour's aim.
int anchor(const Section& s, int bar, int half) {
    const Chord& chord = chordOf(s, bar);
    const int aim = kRegisterFloor + 12 * s.leadOctave + kContour[static_cast<std::size_t>((bar * 2 + half) % 16)];
    int best = 0;
    for (int octave = 0; octave <= 4; ++octave)
        for (int n : chord.notes) {
            const int candidate = n + 12 * octave;
            if (best == 0 || std::abs(candidate - aim) < std::abs(best - aim)) best = candidate;
        }
    return best;
}

}  // namespace

MelodyNote melodyNoteAt(const Section& s, int bar, double inBar) {
    const int half = inBar >= 2 * kBeat ? 1 : 0;
    const double inHalf = inBar - half * 2 * kBeat;
    const int slot = std::min(kSlotsPerHalf - 1, static_cast<int>(inHalf / kEighth));
    const char* rhythm = kRhythm[static_cast<std::size_t>((bar * 2 + half) % 16)];
    int onset = slot;
    while (onset > 0 && rhythm[onset] != 'x') --onset;
    int next = slot + 1;
    while (next < kSlotsPerHalf && rhythm[next] != 'x') ++next;

    const Chord& chord = chordOf(s, bar);
    const int from = anchor(s, bar, half);
    const int to = half == 0 ? anchor(s, bar, 1) : anchor(s, bar + 1, 0);
    const int steps = stepsBetween(from, to, chord);
    // Walking towards the next anchor; with nowhere to go, a neighbour note
    // above and below.
    constexpr std::array<int, kSlotsPerHalf> kNeighbour{0, 1, 0, -1};
    const int step = steps == 0 ? kNeighbour[static_cast<std::size_t>(onset)]
                                : static_cast<int>(std::lround(onset * steps / static_cast<double>(kSlotsPerHalf)));
    return {scaleStep(from, step, chord), inHalf - onset * kEighth, (next - onset) * kEighth};
}

}  // namespace kelmar::production
