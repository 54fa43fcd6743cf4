#pragma once
// A tracker-module soundtrack (MOD, S3M, XM, IT, ...), rendered as it plays.
// The file is not kept: the module is built from it at load. A song
// reports no length; it does seek, so it follows the demo clock when the
// viewer seeks.

#include "sound/MusicTrack.h"

namespace kelmar {

class ModuleTrack final : public MusicTrack {
public:
    explicit ModuleTrack(MusicPlayer& player) : MusicTrack(player) {}

    float length() const override { return 0.0f; }

protected:
    std::unique_ptr<audio::AudioDecoder> openDecoder(std::vector<unsigned char> bytes, int sampleRate,
                                                     std::string& error) const override;
};

}  // namespace kelmar
