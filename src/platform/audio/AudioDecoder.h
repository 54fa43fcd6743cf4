#pragma once
// A source of decoded sound: stereo frames of interleaved floats (nominally
// -1..1) at the decoder's own sample rate, read from the current position on.
// Positions and lengths count frames. Used from one thread at a time.

#include <cstdint>

namespace kelmar::audio {

class AudioDecoder {
public:
    virtual ~AudioDecoder() = default;

    virtual int sampleRate() const = 0;
    // Fills up to `frames` frames (2 floats each) and returns how many it
    // wrote; fewer than asked only when the end of the sound was reached.
    virtual int read(float* out, int frames) = 0;
    // Moves to `frame`, clamped to the sound's extent.
    virtual void seek(std::int64_t frame) = 0;
    virtual std::int64_t position() const = 0;
    // Total length in frames; 0 when the source cannot tell.
    virtual std::int64_t length() const = 0;
};

}  // namespace kelmar::audio
