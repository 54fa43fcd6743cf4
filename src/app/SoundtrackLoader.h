#pragma once
// The soundtrack decoded while the rest of the show loads. The file is read
// on the calling thread (the media door serves one thread at a time); the
// decoding, which scans a whole MP3 for its exact length and seek points,
// runs on another one beside the loading of the script's media.

#include <future>
#include <string>

#include "base/RefObject.h"
#include "sound/MusicPlayer.h"
#include "sound/MusicTrack.h"

namespace kelmar {

class Engine;

class SoundtrackLoader {
public:
    SoundtrackLoader() = default;
    // Waits for a decoding still running.
    ~SoundtrackLoader();
    SoundtrackLoader(const SoundtrackLoader&) = delete;
    SoundtrackLoader& operator=(const SoundtrackLoader&) = delete;

    // Reads `name` through the engine's media and starts decoding it for
    // `player`; nothing without a player or a name.
    void start(Engine& engine, MusicPlayer* player, const std::string& name);
    // The track once decoded (loaded or, with one line on standard error,
    // not); none when nothing was started.
    Ref<MusicTrack> finish();

private:
    Ref<MusicTrack> track_;
    std::future<void> decoding_;
};

}  // namespace kelmar
