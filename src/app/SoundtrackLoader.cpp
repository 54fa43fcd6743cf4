/*
 * Reads the soundtrack file on the calling thread, then hands the bytes to a std::async task that
 * loads them into a track made for the player. finish waits for that task and hands the track
 * over.
 */
#include "app/SoundtrackLoader.h"

#include "timeline/Engine.h"

namespace kelmar {

SoundtrackLoader::~SoundtrackLoader() {
    if (decoding_.valid()) decoding_.wait();
}

void SoundtrackLoader::start(Engine& engine, MusicPlayer* player, const std::string& name) {
    if (!player || name.empty()) return;
    MediaBytes file = engine.assets().media().read(name);
    // Made here: only this thread counts references to the player.
    track_ = player->makeTrack(name);
    MusicTrack* track = track_.get();
    // Only the raw pointer is captured: track_ keeps the track alive, and both the destructor and
    // finish wait for the task before letting go of it.
    decoding_ = std::async(std::launch::async, [track, name, file = std::move(file)]() mutable {
        track->load(std::move(file), name);
    });
}

Ref<MusicTrack> SoundtrackLoader::finish() {
    if (decoding_.valid()) decoding_.get();
    return std::move(track_);
}

}  // namespace kelmar
