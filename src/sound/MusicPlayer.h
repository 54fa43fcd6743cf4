#pragma once
// The soundtrack's player: opens an audio output device with the engine's
// mixer behind it, holds the master volume, lists the output devices and
// makes tracks. Without a device (none chosen, none present, or closed) it
// is silent and every operation answers 0, false or none.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/RefObject.h"

namespace kelmar {

namespace audio {
class AudioOutput;
class Mixer;
}  // namespace audio

class MediaSource;
class MusicTrack;

struct DriverEntry {
    std::string name;
    int index = 0;
};

class MusicPlayer : public RefObject {
public:
    static constexpr int kSampleRate = 44100;

    MusicPlayer();
    ~MusicPlayer() override;

    // Opens output device `driverIndex` of listDrivers (0: the system's
    // default; an index that no longer exists also plays on the default).
    // On failure one line goes to standard error and the player stays silent.
    bool init(int driverIndex);
    // Mixing without a device: nothing plays until renderOffline asks for
    // frames, so the same inputs always give the same sound (capture).
    bool initOffline(int sampleRate = kSampleRate);
    void close();
    bool isOpen() const { return mixer_ != nullptr; }

    // 0..1 over the mixer's 0..255 steps: setting stores v × 255 truncated
    // toward zero (clamped to the scale) and returns the value read back.
    float masterVolume() const;
    float setMasterVolume(float volume);

    // The output devices; none when the system has no sound output. Needs
    // no init.
    std::optional<std::vector<DriverEntry>> listDrivers() const;

    // A track chosen by the name's extension, ignoring case: ".mp3" an MP3
    // stream, ".wav" a looping WAVE stream, anything else a tracker module;
    // then loaded through the media door. The track
    // exists even when it did not load; none only for an empty name.
    Ref<MusicTrack> createTrack(MediaSource& media, const std::string& name);
    // The same track, not loaded yet: its load may then run on another
    // thread, as it touches nothing the player's other users share.
    Ref<MusicTrack> makeTrack(const std::string& name);

    // Mixes the next `frames` stereo frames (interleaved floats) of every
    // playing track at the current master volume. Only after initOffline.
    bool renderOffline(float* out, int frames);
    // The mixing rate, 0 while closed.
    int sampleRate() const;

    // Where tracks create their streams; null while closed.
    const std::shared_ptr<audio::Mixer>& mixer() const { return mixer_; }

private:
    std::shared_ptr<audio::Mixer> mixer_;
    std::unique_ptr<audio::AudioOutput> output_;
};

}  // namespace kelmar
