#pragma once
// The show's tune as the segments describe it: one tempo for the whole show
// and, for each segment, a section of the tune with its own chords and
// instruments. The script's cuts and the synthesised music both read these,
// so the pictures and the beats cannot drift apart.

#include <array>
#include <vector>

namespace kelmar::production {

constexpr double kBeatsPerMinute = 120.0;
constexpr double kBeat = 60.0 / kBeatsPerMinute;  // seconds
constexpr int kBeatsPerBar = 4;
constexpr double kBar = kBeat * kBeatsPerBar;  // seconds

// A triad as MIDI note numbers around middle C, and the bass note under it.
struct Chord {
    std::array<int, 3> notes{};
    int bass = 0;
};

inline constexpr Chord kAMinor{{57, 60, 64}, 33};
inline constexpr Chord kCMajor{{55, 60, 64}, 36};
inline constexpr Chord kDMinor{{57, 62, 65}, 38};
inline constexpr Chord kEMajor{{56, 59, 64}, 40};
inline constexpr Chord kEMinor{{55, 59, 64}, 40};
inline constexpr Chord kFMajor{{57, 60, 65}, 41};
inline constexpr Chord kGMajor{{55, 59, 62}, 43};

enum class Bass { none, held, pulsing };
enum class Drums {
    none,
    halfTime,  // kick on the first and third beat, hats between
    steady,    // kick on every beat, hats between
    full,      // steady with a snare on the second and fourth beat
};

struct Section {
    // One chord a bar, from the first again when the section is longer.
    std::vector<Chord> chords{kAMinor, kFMajor, kCMajor, kGMajor};
    double pad = 1.0;        // loudness of the sustained chord, 0 ... 1
    Bass bass = Bass::held;
    Drums drums = Drums::none;
    double arpeggio = 0.0;   // loudness of the chord broken into sixteenths
    double bells = 0.0;      // loudness of a bell on each bar's first and third beat
    double lead = 0.0;       // loudness of the lead melody
    int leadOctave = 0;      // the melody this many octaves above its usual register
    double level = 1.0;      // the whole section's loudness
    // A main section: the eight bars before it build up into it, their
    // level rising to its own under a swelling noise and a snare roll.
    bool main = false;
    bool ending = false;     // the last chord rings on and the tune dies away
};

}  // namespace kelmar::production
