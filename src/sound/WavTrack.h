#pragma once
// A WAVE soundtrack, played from the file kept in memory; it loops, starting
// over at its end.

#include "sound/MusicTrack.h"

namespace kelmar {

class WavTrack final : public MusicTrack {
public:
    explicit WavTrack(MusicPlayer& player) : MusicTrack(player) {}

protected:
    std::unique_ptr<audio::AudioDecoder> openDecoder(std::vector<unsigned char> bytes, int sampleRate,
                                                     std::string& error) const override;
    bool looping() const override { return true; }
};

}  // namespace kelmar
