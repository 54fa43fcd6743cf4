#pragma once
// The production's music: a tune synthesised from the segments' sections and
// encoded as MP3, so that the project needs no recordings from elsewhere.

#include <cstdint>
#include <vector>

#include "Segment.h"

namespace kelmar::production {

constexpr int kSoundtrackRate = 44100;

// Interleaved stereo floats as long as the segments together, each segment's
// section starting on its first sample. The same samples on every run.
std::vector<float> synthesiseSoundtrack(const std::vector<Segment>& segments);
// MP3 at 128 kbit/s with the encoder's delay and padding noted in its first
// frame, so that a gapless decoder starts on the first sample; empty when the
// encoder fails.
std::vector<std::uint8_t> encodeMp3(const std::vector<float>& stereo, int sampleRate);

}  // namespace kelmar::production
