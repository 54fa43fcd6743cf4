/*
 * Builds a complete WAVE file with a 44-byte header in one buffer. Chained put helpers write the
 * header fields little-endian, each returning the advanced pointer, and every sample follows as a
 * 16-bit integer.
 */
#include "platform/audio/WavEncoder.h"

#include <cmath>
#include <cstring>

namespace kelmar::audio {

namespace {

std::uint8_t* put16(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    return p + 2;
}
std::uint8_t* put32(std::uint8_t* p, std::uint32_t v) { return put16(put16(p, v & 0xFFFF), v >> 16); }
std::uint8_t* putTag(std::uint8_t* p, const char* tag) {
    std::memcpy(p, tag, 4);
    return p + 4;
}

}  // namespace

std::vector<std::uint8_t> encodeWav16(const float* samples, std::size_t frames, int channels, int sampleRate) {
    const std::uint32_t blockAlign = static_cast<std::uint32_t>(channels) * 2;
    const std::uint32_t dataSize = static_cast<std::uint32_t>(frames * blockAlign);
    std::vector<std::uint8_t> out(44 + static_cast<std::size_t>(dataSize));
    std::uint8_t* p = putTag(out.data(), "RIFF");
    // The RIFF size counts everything after its own 8 bytes: 44 + dataSize − 8.
    p = put32(p, 36 + dataSize);
    p = putTag(p, "WAVE");
    p = putTag(p, "fmt ");
    p = put32(p, 16);
    p = put16(p, 1);  // integer PCM
    p = put16(p, static_cast<std::uint32_t>(channels));
    p = put32(p, static_cast<std::uint32_t>(sampleRate));
    // Byte rate is rate × block size: 48000 × 4 = 192000 for 16-bit stereo.
    p = put32(p, static_cast<std::uint32_t>(sampleRate) * blockAlign);
    p = put16(p, blockAlign);
    p = put16(p, 16);
    p = putTag(p, "data");
    p = put32(p, dataSize);
    for (std::size_t i = 0; i < frames * static_cast<std::size_t>(channels); ++i) {
        // NaN becomes 0; scaling by 32767 maps ±1 to ±32767, and 0.5 gives lround(16383.5) =
        // 16384.
        float v = std::isnan(samples[i]) ? 0.0f : std::fmin(std::fmax(samples[i], -1.0f), 1.0f);
        p = put16(p, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767.0f))));
    }
    return out;
}

}  // namespace kelmar::audio
