#pragma once
// An MP3 (or other MPEG audio) soundtrack, decoded as it plays from the file
// kept in memory.

#include "sound/MusicTrack.h"

namespace kelmar {

class Mp3Track final : public MusicTrack {
public:
    explicit Mp3Track(MusicPlayer& player) : MusicTrack(player) {}

protected:
    std::unique_ptr<audio::AudioDecoder> openDecoder(std::vector<unsigned char> bytes, int sampleRate,
                                                     std::string& error) const override;
};

}  // namespace kelmar
