#pragma once
// An SDL audio output device that plays what a Mixer produces, and the list
// of output devices to choose from.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelmar::audio {

class Mixer;

// Device names in choice order; entry 0 is always the system's default
// device. None when the system has no sound output at all.
std::optional<std::vector<std::string>> listOutputDevices();

class AudioOutput {
public:
    // Opens device `index` of listOutputDevices (an index past the list opens
    // the default device) at `sampleRate`, stereo, and starts pulling frames
    // from `mixer` on SDL's audio thread. Null with `error` set on failure.
    static std::unique_ptr<AudioOutput> open(int index, int sampleRate, std::shared_ptr<Mixer> mixer,
                                             std::string& error);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

private:
    explicit AudioOutput(std::shared_ptr<Mixer> mixer) : mixer_(std::move(mixer)) {}
    static void fill(void* self, std::uint8_t* stream, int bytes);

    std::shared_ptr<Mixer> mixer_;
    std::uint32_t device_ = 0;
};

}  // namespace kelmar::audio
