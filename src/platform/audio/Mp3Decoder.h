#pragma once
// MPEG audio (layer 1/2/3) decoded by libmpg123 from a block in memory, with
// gapless, sample-exact positions: seeking lands on the exact frame asked for.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioDecoder.h"

struct mpg123_handle_struct;

namespace kelmar::audio {

class Mp3Decoder final : public AudioDecoder {
public:
    // Null with `error` set when the block holds no decodable MPEG audio.
    static std::unique_ptr<Mp3Decoder> open(std::vector<std::uint8_t> bytes, std::string& error);
    ~Mp3Decoder() override;

    int sampleRate() const override { return rate_; }
    int read(float* out, int frames) override;
    void seek(std::int64_t frame) override;
    std::int64_t position() const override;
    std::int64_t length() const override { return length_; }

    // The file in memory with the read position libmpg123's callbacks move.
    struct Source {
        std::vector<std::uint8_t> bytes;
        std::size_t pos = 0;
    };

private:
    explicit Mp3Decoder(std::vector<std::uint8_t> bytes);

    // libmpg123 reads the stream from here for as long as the decoder lives.
    Source source_;
    mpg123_handle_struct* handle_ = nullptr;
    int rate_ = 0;
    std::int64_t length_ = 0;
};

}  // namespace kelmar::audio
