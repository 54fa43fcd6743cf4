#pragma once
// Writes sound as a 16-bit PCM RIFF WAVE file (how captured soundtracks are
// saved, and how tests make their own WAVE media).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelmar::audio {

// `samples` holds frames × channels interleaved floats; values are clipped to
// -1..1 and rounded to the nearest 16-bit step.
std::vector<std::uint8_t> encodeWav16(const float* samples, std::size_t frames, int channels, int sampleRate);

}  // namespace kelmar::audio
