/*
 * Offers the same bytes to the WAV, MP3 and module decoders in turn, sharing one error string.
 * Each decoder that opens is converted to 44,100 Hz and played as a looping stream through its own
 * mixer, in three mixes of 4,096 frames each.
 */
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/Mixer.h"
#include "platform/audio/ModuleDecoder.h"
#include "platform/audio/Mp3Decoder.h"
#include "platform/audio/RateConverter.h"
#include "platform/audio/WavDecoder.h"

namespace {

constexpr int kRate = 44100;
constexpr int kFrames = 4096;

// Plays the decoder as a looping stream: from the start, from the middle and
// across its end.
void play(std::unique_ptr<kelmar::audio::AudioDecoder> decoder) {
    if (!decoder) return;
    auto mixer = std::make_shared<kelmar::audio::Mixer>(kRate);
    auto stream = mixer->createStream(kelmar::audio::atSampleRate(std::move(decoder), kRate), true);
    // Room for two samples per frame.
    std::vector<float> out(2 * kFrames);
    stream->play();
    mixer->mix(out.data(), kFrames);
    stream->seek(stream->length() / 2);
    mixer->mix(out.data(), kFrames);
    // One frame before the end, so the following mix has to wrap around the loop.
    stream->seek(stream->length() - 1);
    mixer->mix(out.data(), kFrames);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelmar::audio;
    std::vector<std::uint8_t> bytes(data, data + size);
    std::string error;
    play(WavDecoder::open(bytes, error));
    play(Mp3Decoder::open(bytes, error));
    play(ModuleDecoder::open(bytes, kRate, error));
    return 0;
}
