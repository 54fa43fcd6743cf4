#pragma once
// Plays a decoder's sound at another sample rate (linear interpolation), for
// the rare media whose rate differs from the mixer's. Positions are counted
// in frames of the new rate.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioDecoder.h"

namespace kelmar::audio {

class RateConverter final : public AudioDecoder {
public:
    RateConverter(std::unique_ptr<AudioDecoder> source, int sampleRate);

    int sampleRate() const override { return rate_; }
    int read(float* out, int frames) override;
    void seek(std::int64_t frame) override;
    std::int64_t position() const override { return position_; }
    std::int64_t length() const override;

private:
    // Makes source frame `index` available in the buffer; false when the
    // source ends before it.
    bool fetch(std::int64_t index);
    const float* frameAt(std::int64_t index) const { return &buffer_[2 * (index - bufferStart_)]; }

    std::unique_ptr<AudioDecoder> source_;
    int rate_;
    std::int64_t position_ = 0;
    std::vector<float> buffer_;
    std::int64_t bufferStart_ = 0;  // source frame held in buffer_[0..1]
    int buffered_ = 0;
    bool sourceEnded_ = false;
};

// The decoder itself when it already runs at `sampleRate`, else a converter.
std::unique_ptr<AudioDecoder> atSampleRate(std::unique_ptr<AudioDecoder> decoder, int sampleRate);

}  // namespace kelmar::audio
