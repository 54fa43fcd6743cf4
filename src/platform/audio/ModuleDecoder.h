#pragma once
// Tracker modules (MOD, S3M, XM, IT and the other formats libopenmpt knows)
// rendered by libopenmpt at the rate the caller asks for. Unlike many module
// players it can seek, so a module follows the demo clock like a stream.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioDecoder.h"

struct openmpt_module;

namespace kelmar::audio {

class ModuleDecoder final : public AudioDecoder {
public:
    // Null with `error` set when the block is not a module libopenmpt reads.
    // The module is copied: the block may be freed afterwards.
    static std::unique_ptr<ModuleDecoder> open(const std::vector<std::uint8_t>& bytes, int sampleRate,
                                               std::string& error);
    ~ModuleDecoder() override;

    int sampleRate() const override { return rate_; }
    int read(float* out, int frames) override;
    void seek(std::int64_t frame) override;
    std::int64_t position() const override { return position_; }
    std::int64_t length() const override { return length_; }

private:
    ModuleDecoder(openmpt_module* module, int sampleRate);

    openmpt_module* module_;
    int rate_;
    std::int64_t length_ = 0;
    // In whole frames: where the last seek landed (the start of a row) plus
    // the frames rendered since.
    std::int64_t position_ = 0;
};

}  // namespace kelmar::audio
