#include "app/SoundtrackLoader.h"

#include <vector>

#include "timeline/Engine.h"

namespace kelmar {

SoundtrackLoader::~SoundtrackLoader() {
    if (decoding_.valid()) decoding_.wait();
}

void SoundtrackLoader::start(Engine& engine, MusicPlayer* player, const std::string& name) {
    if (!player || name.empty()) return;
    struct File {
        bool read = false;
        std::vector<unsigned char> bytes;
        std::string problem;
    } file;
    file.read = engine.readMediaFile(name, file.bytes, file.problem);
    // Made here: only this thread counts references to the player.
    track_ = player->makeTrack(name);
    MusicTrack* track = track_.get();
    decoding_ = std::async(std::launch::async, [track, name, file = std::move(file)]() mutable {
        // The track reads "its file" from the bytes read above.
        track->load(
            [&file](const std::string&, std::vector<unsigned char>& bytes, std::string& problem) {
                bytes = std::move(file.bytes);
                problem = file.problem;
                return file.read;
            },
            name);
    });
}

Ref<MusicTrack> SoundtrackLoader::finish() {
    if (decoding_.valid()) decoding_.get();
    return std::move(track_);
}

}  // namespace kelmar
