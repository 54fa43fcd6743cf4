#include "platform/audio/AudioOutput.h"

#include <SDL.h>
#include <dlfcn.h>

#include "platform/audio/Mixer.h"

namespace kelmar::audio {

namespace {

// Entry 0 of the device list: the device SDL picks when none is named.
constexpr const char* kDefaultDeviceName = "Default output device";

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA prints its own lines for every device SDL probes and cannot open;
// the one line that matters (no sound, and why) is ours. SDL opens the same
// library by the same name, so the handler set here is the one it uses.
void quietAlsa() {
    static const bool done = [] {
        using SetHandler = int (*)(void (*)(const char*, int, const char*, int, const char*, ...));
        if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY))
            if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(ignoreAlsaError);
        return true;
    }();
    static_cast<void>(done);
}

bool startAudio() {
    quietAlsa();
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

// SDL's audio subsystem, held for as long as the object lives.
class AudioSubsystem {
public:
    AudioSubsystem() : ok_(startAudio()) {}
    ~AudioSubsystem() {
        if (ok_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    AudioSubsystem(const AudioSubsystem&) = delete;
    AudioSubsystem& operator=(const AudioSubsystem&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_;
};

}  // namespace

std::optional<std::vector<std::string>> listOutputDevices() {
    AudioSubsystem sdl;
    if (!sdl.ok()) return std::nullopt;
    std::vector<std::string> names{kDefaultDeviceName};
    // A negative count means SDL cannot list devices; the default still works.
    int count = SDL_GetNumAudioDevices(0);
    for (int i = 0; i < count; ++i) {
        const char* name = SDL_GetAudioDeviceName(i, 0);
        names.emplace_back(name ? name : "");
    }
    return names;
}

std::unique_ptr<AudioOutput> AudioOutput::open(int index, int sampleRate, std::shared_ptr<Mixer> mixer,
                                               std::string& error) {
    if (!startAudio()) {
        error = std::string("no audio output: ") + SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<AudioOutput> output(new AudioOutput(std::move(mixer)));
    // A device that went away since it was chosen: play on the default one.
    const char* name = nullptr;
    if (index > 0 && index <= SDL_GetNumAudioDevices(0)) name = SDL_GetAudioDeviceName(index - 1, 0);

    SDL_AudioSpec want{};
    want.freq = sampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;  // about 23 ms: small enough for seeking, large enough not to starve
    want.callback = &AudioOutput::fill;
    want.userdata = output.get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware takes.
    output->device_ = SDL_OpenAudioDevice(name, 0, &want, &have, 0);
    if (output->device_ == 0) {
        error = std::string("cannot open the audio device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(output->device_, 0);
    return output;
}

AudioOutput::~AudioOutput() {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::fill(void* self, std::uint8_t* stream, int bytes) {
    auto* output = static_cast<AudioOutput*>(self);
    output->mixer_->mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(2 * sizeof(float)));
}

}  // namespace kelmar::audio
