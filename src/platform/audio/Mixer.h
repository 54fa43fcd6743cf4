#pragma once
// The software mixer: a fixed set of channels, each playing at most one
// stream, summed at a master volume into stereo float frames. An output
// device pulls frames from its own thread, or a caller pulls them directly
// (offline rendering); every operation takes the mixer's lock, so streams may
// be controlled from another thread than the one that mixes.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/AudioDecoder.h"

namespace kelmar::audio {

class MixerStream;

class Mixer : public std::enable_shared_from_this<Mixer> {
public:
    static constexpr int kChannelCount = 64;
    static constexpr int kMaxVolume = 255;

    explicit Mixer(int sampleRate);
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int sampleRate() const { return rate_; }

    // 0..255, applied to every channel; values outside are clamped.
    void setMasterVolume(int volume);
    int masterVolume() const;

    // A stream over `decoder`, which must run at the mixer's rate. A looping
    // stream starts over when it reaches its end; another one stops there.
    std::shared_ptr<MixerStream> createStream(std::unique_ptr<AudioDecoder> decoder, bool looping);

    // Writes `frames` stereo frames, the sum of every playing channel, each
    // sample clipped to -1..1.
    void mix(float* out, int frames);

private:
    friend class MixerStream;

    // Adds up to `frames` frames of the stream to `out`; the stream leaves
    // its channel when it ends.
    void mixStream(MixerStream& stream, float* out, int frames, float gain);

    mutable std::mutex lock_;
    const int rate_;
    int master_ = kMaxVolume;
    std::array<MixerStream*, kChannelCount> channels_{};
    std::vector<float> scratch_;
};

class MixerStream {
public:
    ~MixerStream();
    MixerStream(const MixerStream&) = delete;
    MixerStream& operator=(const MixerStream&) = delete;

    const Mixer* mixer() const { return mixer_.get(); }

    // Resumes a paused stream on its channel; a stream that is not playing
    // starts from its position (from the start when it is at its end) on
    // the first free channel. False when every channel is busy.
    bool play();
    // Leaves the channel and goes back to the start.
    void stop();
    // Only a stream on a channel can pause; false otherwise.
    bool setPaused(bool paused);
    bool paused() const;
    // On a channel: playing or paused.
    bool active() const;
    // The channel of the last play, or -1 before the first.
    int channel() const;

    std::int64_t position() const;  // frames at the mixer's rate
    std::int64_t length() const;
    // Moves to `frame`: before the start means the start; past the end means
    // the end for a one-shot stream and wraps around for a looping one.
    void seek(std::int64_t frame);

    int volume() const;  // 0..255
    void setVolume(int volume);

private:
    friend class Mixer;
    MixerStream(std::shared_ptr<Mixer> mixer, std::unique_ptr<AudioDecoder> decoder, bool looping);
    void leaveChannel();

    std::shared_ptr<Mixer> mixer_;
    std::unique_ptr<AudioDecoder> decoder_;
    const bool looping_;
    bool onChannel_ = false;
    bool paused_ = false;
    int channel_ = -1;
    int volume_ = Mixer::kMaxVolume;
};

}  // namespace kelmar::audio
