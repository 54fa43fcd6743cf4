/*
 * Adapts libmpg123 to an AudioDecoder fed from a block held in memory. open creates a handle,
 * restricts its output to stereo 32-bit floats, installs readSource and seekSource as the handle's
 * I/O over the Source block, and scans the whole stream for its length. read and seek then go
 * straight to libmpg123, which counts positions in frames.
 */
#include "platform/audio/Mp3Decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <cstdio>

namespace kelmar::audio {

namespace {

mpg123_ssize_t readSource(void* handle, void* buffer, std::size_t size) {
    auto* src = static_cast<Mp3Decoder::Source*>(handle);
    // Copies up to `size` bytes from the read position; at the end of the block this gives 0,
    // which libmpg123 takes as end of file.
    std::size_t n = std::min(size, src->bytes.size() - src->pos);
    std::copy_n(src->bytes.data() + src->pos, n, static_cast<std::uint8_t*>(buffer));
    src->pos += n;
    return static_cast<mpg123_ssize_t>(n);
}

off_t seekSource(void* handle, off_t offset, int whence) {
    auto* src = static_cast<Mp3Decoder::Source*>(handle);
    off_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<off_t>(src->pos);
    else if (whence == SEEK_END) base = static_cast<off_t>(src->bytes.size());
    else if (whence != SEEK_SET) return -1;
    off_t target = base + offset;
    // A target outside the block fails with -1 and leaves the position unchanged.
    if (target < 0 || target > static_cast<off_t>(src->bytes.size())) return -1;
    src->pos = static_cast<std::size_t>(target);
    return target;
}

}  // namespace

Mp3Decoder::Mp3Decoder(std::vector<std::uint8_t> bytes) { source_.bytes = std::move(bytes); }

Mp3Decoder::~Mp3Decoder() {
    if (handle_) mpg123_delete(handle_);
}

std::unique_ptr<Mp3Decoder> Mp3Decoder::open(std::vector<std::uint8_t> bytes, std::string& error) {
    if (bytes.empty()) {
        error = "empty file";
        return nullptr;
    }
    // Every early return below deletes the decoder, and the destructor releases the handle once it
    // is set.
    std::unique_ptr<Mp3Decoder> dec(new Mp3Decoder(std::move(bytes)));
    int err = MPG123_OK;
    dec->handle_ = mpg123_new(nullptr, &err);
    if (!dec->handle_) {
        error = std::string("MP3 decoder unavailable: ") + mpg123_plain_strerror(err);
        return nullptr;
    }
    mpg123_handle* mh = dec->handle_;
    // Always stereo float at the stream's own rate: libmpg123 doubles mono
    // channels itself; other rates are converted by the mixer's resampler,
    // which is better than libmpg123's crude one.
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
    // Clears every accepted output format, so only the ones allowed next remain; read counts on
    // two floats per frame.
    mpg123_format_none(mh);
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i)
        mpg123_format(mh, rates[i], MPG123_STEREO, MPG123_ENC_FLOAT_32);

    long rate = 0;
    int channels = 0, encoding = 0;
    // The reader must be installed before the stream is opened; the Source lives inside the
    // heap-allocated decoder, so its address stays valid for as long as libmpg123 may call back.
    if (mpg123_replace_reader_handle(mh, readSource, seekSource, nullptr) != MPG123_OK ||
        mpg123_open_handle(mh, &dec->source_) != MPG123_OK ||
        mpg123_getformat(mh, &rate, &channels, &encoding) != MPG123_OK) {
        error = std::string("not an MPEG audio stream (") + mpg123_strerror(mh) + ")";
        return nullptr;
    }
    // A full scan gives the exact length and the seek index.
    if (mpg123_scan(mh) != MPG123_OK) {
        error = std::string("unreadable MPEG audio stream (") + mpg123_strerror(mh) + ")";
        return nullptr;
    }
    dec->rate_ = static_cast<int>(rate);
    // A negative result (an error) is taken as 0 and so rejected below.
    dec->length_ = std::max<std::int64_t>(0, mpg123_length(mh));
    if (dec->length_ == 0) {
        error = "MPEG audio stream without any sound";
        return nullptr;
    }
    return dec;
}

int Mp3Decoder::read(float* out, int frames) {
    auto* dest = reinterpret_cast<unsigned char*>(out);
    const std::size_t frameBytes = 2 * sizeof(float);
    // Works in bytes: 1024 frames ask for 8192 bytes, and any trailing part of a frame is dropped
    // by the division on return.
    std::size_t wanted = static_cast<std::size_t>(frames) * frameBytes;
    std::size_t got = 0;
    while (got < wanted) {
        std::size_t done = 0;
        int rc = mpg123_read(handle_, dest + got, wanted - got, &done);
        got += done;
        // A format change cannot happen (one format is allowed); a frame that
        // does not decode is skipped by libmpg123 itself. Anything else ends
        // the sound.
        if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT) break;
        // Success with no bytes made no progress; stopping here keeps the loop from spinning.
        if (rc == MPG123_OK && done == 0) break;
    }
    return static_cast<int>(got / frameBytes);
}

void Mp3Decoder::seek(std::int64_t frame) {
    frame = std::clamp<std::int64_t>(frame, 0, length_);
    // libmpg123 seeks in samples per channel, which are frames here; its result is not checked,
    // and position() reports where it landed.
    mpg123_seek(handle_, static_cast<off_t>(frame), SEEK_SET);
}

std::int64_t Mp3Decoder::position() const {
    off_t pos = mpg123_tell(handle_);
    return pos < 0 ? 0 : static_cast<std::int64_t>(pos);
}

}  // namespace kelmar::audio
