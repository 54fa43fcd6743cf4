/*
 * Implements AudioDecoder over a generator function, so tests can predict each frame. Reading
 * advances a position that stops at the length, and seeking clamps the position into that range.
 */
#pragma once
// A decoder whose every sample is known: frame i holds (f(i), -f(i)).

#include <functional>

#include "platform/audio/AudioDecoder.h"

namespace kelmar::test {

class SyntheticDecoder : public audio::AudioDecoder {
public:
    SyntheticDecoder(std::int64_t length, int rate, std::function<float(std::int64_t)> f)
        : length_(length), rate_(rate), f_(std::move(f)) {}

    int sampleRate() const override { return rate_; }
    int read(float* out, int frames) override {
        int n = 0;
        // Writes stereo pairs until frames are done or the length is reached, so fewer than asked
        // come back at the end, and 0 once there.
        for (; n < frames && position_ < length_; ++n, ++position_) {
            out[2 * n] = f_(position_);
            out[2 * n + 1] = -f_(position_);
        }
        return n;
    }
    // Out-of-range frames clamp, with no wrapping: -1 goes to 0, and anything past the length goes
    // to the length.
    void seek(std::int64_t frame) override { position_ = frame < 0 ? 0 : frame > length_ ? length_ : frame; }
    std::int64_t position() const override { return position_; }
    std::int64_t length() const override { return length_; }

private:
    std::int64_t length_;
    int rate_;
    std::function<float(std::int64_t)> f_;
    std::int64_t position_ = 0;
};

}  // namespace kelmar::test
