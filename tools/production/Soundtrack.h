#pragma once
// The production's music: a short tune synthesised from notes and encoded as
// MP3, so that the project needs no recordings from elsewhere.

#include <cstdint>
#include <vector>

namespace kelmar::production {

constexpr int kSoundtrackRate = 44100;

// Interleaved stereo floats, `seconds` long.
std::vector<float> synthesiseSoundtrack(double seconds);
// MP3 at 128 kbit/s; empty when the encoder fails.
std::vector<std::uint8_t> encodeMp3(const std::vector<float>& stereo, int sampleRate);

}  // namespace kelmar::production
