/*
 * Opens an MP3 decoder over the track's bytes; the sample rate goes unused because
 * MusicTrack::load converts the output to the mixer's rate.
 */
#include "sound/Mp3Track.h"

#include "platform/audio/Mp3Decoder.h"

namespace kelmar {

std::unique_ptr<audio::AudioDecoder> Mp3Track::openDecoder(std::vector<unsigned char> bytes, int /*sampleRate*/,
                                                           std::string& error) const {
    return audio::Mp3Decoder::open(std::move(bytes), error);
}

}  // namespace kelmar
