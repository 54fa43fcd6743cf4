// The lead melody: in the key, on a chord tone at the first and third beat of
// every bar, moving mostly by steps, and passing through notes outside the
// chord between them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "Melody.h"

namespace kelmar::production {
namespace {

bool inChord(int midi, const Chord& chord) {
    return std::any_of(chord.notes.begin(), chord.notes.end(), [&](int n) { return (midi - n) % 12 == 0; });
}

TEST(Melody, ChordTonesOnTheStrongBeatsAndStepsBetween) {
    const Section sections[] = {Section{.chords = {kAMinor, kFMajor, kCMajor, kGMajor}},
                                Section{.chords = {kDMinor, kAMinor, kEMajor, kAMinor}, .leadOctave = 1}};
    for (const Section& s : sections) {
        int notes = 0, outsideChord = 0, steps = 0, leaps = 0, previous = 0;
        for (int bar = 0; bar < 16; ++bar) {
            const Chord& chord = s.chords[static_cast<std::size_t>(bar) % s.chords.size()];
            for (int eighth = 0; eighth < 8; ++eighth) {
                const MelodyNote note = melodyNoteAt(s, bar, eighth * kBeat / 2 + 0.01);
                ASSERT_GE(note.since, 0.0);
                ASSERT_GT(note.length, note.since);
                const int pc = note.midi % 12;
                // A minor, with G sharp only over the E major chord.
                const bool raised = chord.notes == kEMajor.notes;
                EXPECT_TRUE(pc == 9 || pc == 11 || pc == 0 || pc == 2 || pc == 4 || pc == 5 || pc == (raised ? 8 : 7))
                    << "bar " << bar << " eighth " << eighth << " note " << note.midi;
                EXPECT_GE(note.midi, 69 + 12 * s.leadOctave) << bar;
                EXPECT_LE(note.midi, 96 + 12 * s.leadOctave) << bar;
                if (eighth % 4 == 0) {
                    EXPECT_TRUE(inChord(note.midi, chord)) << "bar " << bar << " beat " << eighth / 2;
                }
                if (note.since > kBeat / 2) continue;  // a held note, counted once
                ++notes;
                outsideChord += !inChord(note.midi, chord);
                if (previous != 0) {
                    const int interval = std::abs(note.midi - previous);
                    steps += interval > 0 && interval <= 2;
                    leaps += interval > 7;
                }
                previous = note.midi;
            }
        }
        EXPECT_GT(outsideChord, notes / 5);
        EXPECT_GT(steps, notes / 3);
        EXPECT_LT(leaps, notes / 10);
    }
}

}  // namespace
}  // namespace kelmar::production
