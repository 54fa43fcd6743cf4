/*
 * Opens a tracker-module decoder for a track; unlike the other kinds of track, this decoder is
 * given the mixer's sample rate.
 */
#include "sound/ModuleTrack.h"

#include "platform/audio/ModuleDecoder.h"

namespace kelmar {

std::unique_ptr<audio::AudioDecoder> ModuleTrack::openDecoder(std::vector<unsigned char> bytes, int sampleRate,
                                                              std::string& error) const {
    return audio::ModuleDecoder::open(bytes, sampleRate, error);
}

}  // namespace kelmar
