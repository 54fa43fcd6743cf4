#pragma once
// One piece of music loaded whole into memory and played through its
// player's mixer. Times are milliseconds, volumes 0..1. Every operation
// answers false or 0 while the track is not loaded or its player is closed.

#include <memory>
#include <string>
#include <vector>

#include "base/RefObject.h"
#include "io/MediaSource.h"
#include "sound/MusicPlayer.h"

namespace kelmar {

namespace audio {
class AudioDecoder;
class MixerStream;
}  // namespace audio

class MusicTrack : public RefObject {
public:
    ~MusicTrack() override;

    // Reads the file through the media door and opens
    // it; a track already loaded is stopped and closed first. A file that
    // cannot be read or decoded leaves the track unloaded, with one line on
    // standard error.
    bool load(MediaSource& media, const std::string& name);
    // The same for the file read ahead (or why it could not be read).
    bool load(MediaBytes file, const std::string& name);
    bool loaded() const { return stream_ != nullptr; }

    // A paused track resumes where it was, on the same channel; a stopped
    // one starts on the first free channel from its position (from the start
    // once it has played to its end). False when nothing could start.
    bool play();
    // Stops and goes back to the start.
    bool stop();
    bool pause();

    float time() const;
    // Moves to `milliseconds` (truncated to whole ones; before the start
    // means the start) and returns the time read back.
    float setTime(float milliseconds);
    virtual float length() const;

    float volume() const;
    float setVolume(float volume);

    // The channel the track plays on, -1 before its first play.
    int channel() const;

protected:
    explicit MusicTrack(MusicPlayer& player);

    // The kind's decoder for the file; null with `error` set when the bytes
    // are not of that kind.
    virtual std::unique_ptr<audio::AudioDecoder> openDecoder(std::vector<unsigned char> bytes, int sampleRate,
                                                             std::string& error) const = 0;
    // A looping track starts over at its end instead of stopping.
    virtual bool looping() const { return false; }

private:
    // The stream, while it belongs to the player's current mixer.
    audio::MixerStream* live() const;

    Ref<MusicPlayer> player_;
    std::shared_ptr<audio::MixerStream> stream_;
};

}  // namespace kelmar
