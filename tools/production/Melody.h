#pragma once
// The lead melody, made from each bar's chord: on the first and third beat
// of a bar it lands on a chord tone that follows an arching contour, and
// between those it walks by steps of the scale (A minor, its seventh raised
// over an E major chord), so most of its eighths are passing and neighbour
// notes outside the chord. Rhythms vary by half bar over eight bars, each
// four-bar phrase ending on a held note.

#include "Music.h"

namespace kelmar::production {

struct MelodyNote {
    int midi = 0;
    double since = 0.0;   // seconds since the note began
    double length = 0.0;  // seconds it lasts
};

// The note sounding `inBar` seconds into bar `bar` of a section.
MelodyNote melodyNoteAt(const Section& section, int bar, double inBar);

}  // namespace kelmar::production
