/*
 * Resamples a source decoder by linear interpolation between neighbouring source frames. fetch
 * keeps a sliding block of source frames in buffer_, read maps each output frame to a source index
 * and a fraction, and seek re-positions both sides by the same rate ratio.
 */
#include "platform/audio/RateConverter.h"

#include <algorithm>

namespace kelmar::audio {

namespace {
constexpr int kBlockFrames = 1024;
}

RateConverter::RateConverter(std::unique_ptr<AudioDecoder> source, int sampleRate)
    : source_(std::move(source)), rate_(sampleRate), buffer_(2 * kBlockFrames) {
    seek(0);
}

std::int64_t RateConverter::length() const {
    // Truncated: 1000 frames at 44100 Hz become 1000 × 48000 / 44100 = 1088 frames at 48000 Hz.
    return source_->length() * rate_ / source_->sampleRate();
}

bool RateConverter::fetch(std::int64_t index) {
    while (index >= bufferStart_ + buffered_) {
        if (sourceEnded_) return false;
        // Keep the last frame: it is the left neighbour of what comes next.
        if (buffered_ > 1) {
            std::copy_n(&buffer_[2 * (buffered_ - 1)], 2, buffer_.begin());
            bufferStart_ += buffered_ - 1;
            buffered_ = 1;
        }
        int want = kBlockFrames - buffered_;
        int got = source_->read(&buffer_[2 * buffered_], want);
        buffered_ += got;
        // A short read marks the end, so later calls past the buffer fail at once.
        if (got < want) sourceEnded_ = true;
    }
    return true;
}

int RateConverter::read(float* out, int frames) {
    const std::int64_t srcRate = source_->sampleRate();
    int done = 0;
    for (; done < frames; ++done) {
        // Exact rational position of this output frame in source frames.
        std::int64_t scaled = position_ * srcRate;
        std::int64_t index = scaled / rate_;
        // Example: source 44100, output 48000 and position_ 10 give scaled 441000, index 9 and t =
        // 9000 / 48000 = 0.1875.
        float t = static_cast<float>(scaled % rate_) / static_cast<float>(rate_);
        bool haveNext = fetch(index + 1);
        // Past the last source frame, that frame is held (b = a); with neither frame present the
        // sound has ended.
        if (!haveNext && !fetch(index)) break;
        const float* a = frameAt(index);
        const float* b = haveNext ? frameAt(index + 1) : a;
        out[2 * done] = a[0] + (b[0] - a[0]) * t;
        out[2 * done + 1] = a[1] + (b[1] - a[1]) * t;
        ++position_;
    }
    return done;
}

void RateConverter::seek(std::int64_t frame) {
    position_ = std::clamp<std::int64_t>(frame, 0, length());
    // The source restarts at the floor of the mapped frame, and the buffer is emptied so fetch
    // refills it from there.
    bufferStart_ = position_ * source_->sampleRate() / rate_;
    buffered_ = 0;
    sourceEnded_ = false;
    source_->seek(bufferStart_);
}

std::unique_ptr<AudioDecoder> atSampleRate(std::unique_ptr<AudioDecoder> decoder, int sampleRate) {
    if (decoder->sampleRate() == sampleRate) return decoder;
    return std::make_unique<RateConverter>(std::move(decoder), sampleRate);
}

}  // namespace kelmar::audio
