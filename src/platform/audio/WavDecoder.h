#pragma once
// RIFF WAVE files in memory: integer PCM of 8, 16, 24 or 32 bits and IEEE
// floats of 32 or 64 bits, plain or in the extensible layout, any channel
// count (mono is doubled, channels past the second are dropped).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioDecoder.h"

namespace kelmar::audio {

class WavDecoder final : public AudioDecoder {
public:
    // Null with `error` set when the block is not a WAVE file this reads.
    static std::unique_ptr<WavDecoder> open(std::vector<std::uint8_t> bytes, std::string& error);

    int sampleRate() const override { return rate_; }
    int read(float* out, int frames) override;
    void seek(std::int64_t frame) override;
    std::int64_t position() const override { return position_; }
    std::int64_t length() const override { return length_; }

private:
    enum class SampleType { UInt8, Int16, Int24, Int32, Float32, Float64 };

    WavDecoder() = default;
    float sampleAt(std::size_t byteOffset) const;

    std::vector<std::uint8_t> bytes_;
    std::size_t dataOffset_ = 0;
    SampleType type_ = SampleType::Int16;
    int channels_ = 0;
    int bytesPerSample_ = 0;
    int rate_ = 0;
    std::int64_t length_ = 0;
    std::int64_t position_ = 0;
};

}  // namespace kelmar::audio
