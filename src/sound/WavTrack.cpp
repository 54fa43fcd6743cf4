/*
 * Opens a WAVE decoder over the track's bytes; the sample rate goes unused because
 * MusicTrack::load converts the output to the mixer's rate.
 */
#include "sound/WavTrack.h"

#include "platform/audio/WavDecoder.h"

namespace kelmar {

std::unique_ptr<audio::AudioDecoder> WavTrack::openDecoder(std::vector<unsigned char> bytes, int /*sampleRate*/,
                                                           std::string& error) const {
    return audio::WavDecoder::open(std::move(bytes), error);
}

}  // namespace kelmar
