/*
 * Wraps a libopenmpt module as an AudioDecoder that renders interleaved stereo floats at a fixed
 * rate. open builds the module from a memory block, and the constructor fixes the length in frames
 * from the module's duration. read and seek keep position_ as the frame count the rest of the
 * audio code sees, since libopenmpt itself works in seconds.
 */
#include "platform/audio/ModuleDecoder.h"

#include <libopenmpt/libopenmpt.h>

#include <algorithm>
#include <cmath>

namespace kelmar::audio {

ModuleDecoder::ModuleDecoder(openmpt_module* module, int sampleRate) : module_(module), rate_(sampleRate) {
    // Duration in seconds times the rate, rounded: 180.5 s at 48000 Hz gives 8664000 frames; reads
    // and seeks are bounded by this value.
    length_ = static_cast<std::int64_t>(std::llround(openmpt_module_get_duration_seconds(module_) * rate_));
}

// The decoder owns the module from construction on.
ModuleDecoder::~ModuleDecoder() { openmpt_module_destroy(module_); }

std::unique_ptr<ModuleDecoder> ModuleDecoder::open(const std::vector<std::uint8_t>& bytes, int sampleRate,
                                                   std::string& error) {
    int code = OPENMPT_ERROR_OK;
    const char* message = nullptr;
    // libopenmpt's own log goes nowhere: the caller reports one line.
    openmpt_module* module =
        openmpt_module_create_from_memory2(bytes.data(), bytes.size(), openmpt_log_func_silent, nullptr,
                                           openmpt_error_func_store, nullptr, &code, &message, nullptr);
    if (!module) {
        error = "not a tracker module";
        if (message && *message) error += std::string(" (") + message + ")";
        // The message is copied into `error` before it is handed back to libopenmpt.
        openmpt_free_string(message);
        return nullptr;
    }
    openmpt_free_string(message);
    return std::unique_ptr<ModuleDecoder>(new ModuleDecoder(module, sampleRate));
}

int ModuleDecoder::read(float* out, int frames) {
    // libopenmpt would go on from a seek to the very end; the song is over.
    frames = static_cast<int>(std::min<std::int64_t>(frames, length_ - position_));
    int done = 0;
    // libopenmpt may return fewer frames than asked before the end.
    while (done < frames) {
        std::size_t n = openmpt_module_read_interleaved_float_stereo(
            module_, rate_, static_cast<std::size_t>(frames - done), out + 2 * done);
        // Zero frames means libopenmpt produced nothing more; the short count tells the caller the
        // sound ended.
        if (n == 0) break;
        done += static_cast<int>(n);
    }
    position_ += done;
    return done;
}

void ModuleDecoder::seek(std::int64_t frame) {
    frame = std::clamp<std::int64_t>(frame, 0, length_);
    if (frame == length_) {
        position_ = length_;
        return;
    }
    double reached = openmpt_module_set_position_seconds(module_, static_cast<double>(frame) / rate_);
    // position_ follows where libopenmpt landed, not the frame asked for: asking for 1.0 s at
    // 48000 Hz and reaching 0.98 s gives 47040.
    position_ = static_cast<std::int64_t>(std::llround(reached * rate_));
}

}  // namespace kelmar::audio
