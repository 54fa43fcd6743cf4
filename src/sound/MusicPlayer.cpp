/*
 * Owns the mixer and, when playing live, the output device that pulls from it. isOpen depends on
 * the mixer alone, so offline mode counts as open. Tracks are chosen by file extension and reach
 * the mixer through mixer().
 */
#include "sound/MusicPlayer.h"

#include <cstdio>

#include "base/Text.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/Mixer.h"
#include "sound/ModuleTrack.h"
#include "sound/Mp3Track.h"
#include "sound/VolumeScale.h"
#include "sound/WavTrack.h"

namespace kelmar {

MusicPlayer::MusicPlayer() = default;

MusicPlayer::~MusicPlayer() { close(); }

bool MusicPlayer::init(int driverIndex) {
    // Reopening drops any earlier device and mixer first, so streams made on the old mixer stop
    // being live for their tracks.
    close();
    auto mixer = std::make_shared<audio::Mixer>(kSampleRate);
    std::string error;
    output_ = audio::AudioOutput::open(driverIndex, kSampleRate, mixer, error);
    if (!output_) {
        std::fprintf(stderr, "sound: %s; playing without sound\n", error.c_str());
        return false;
    }
    // The mixer is kept only once the device has opened, so a failed init leaves the player
    // closed.
    mixer_ = std::move(mixer);
    return true;
}

bool MusicPlayer::initOffline(int sampleRate) {
    close();
    if (sampleRate <= 0) return false;
    mixer_ = std::make_shared<audio::Mixer>(sampleRate);
    return true;
}

void MusicPlayer::close() {
    // The device first: it stops pulling from the mixer.
    output_.reset();
    mixer_.reset();
}

float MusicPlayer::masterVolume() const {
    if (!mixer_) return 0.0f;
    return stepsToVolume(mixer_->masterVolume());
}

float MusicPlayer::setMasterVolume(float volume) {
    if (!mixer_) return 0.0f;
    mixer_->setMasterVolume(volumeToSteps(volume));
    // Answers the steps actually stored: 0.5 becomes 127 steps, which reads back as about 0.498.
    return masterVolume();
}

std::optional<std::vector<DriverEntry>> MusicPlayer::listDrivers() const {
    auto names = audio::listOutputDevices();
    if (!names) return std::nullopt;
    std::vector<DriverEntry> drivers;
    // Each entry's index is its position in the device list, the same number init takes.
    for (std::size_t i = 0; i < names->size(); ++i) drivers.push_back({(*names)[i], static_cast<int>(i)});
    return drivers;
}

Ref<MusicTrack> MusicPlayer::createTrack(MediaSource& media, const std::string& name) {
    Ref<MusicTrack> track = makeTrack(name);
    if (track) track->load(media, name);
    return track;
}

Ref<MusicTrack> MusicPlayer::makeTrack(const std::string& name) {
    if (name.empty()) return nullptr;
    auto dot = name.rfind('.');
    // The extension includes the dot. A name without a dot gets an empty extension and so falls
    // through to a module track.
    std::string_view extension = dot == std::string::npos ? std::string_view{} : std::string_view(name).substr(dot);
    if (equalsIgnoreCase(extension, ".mp3")) return makeRef<Mp3Track>(*this);
    if (equalsIgnoreCase(extension, ".wav")) return makeRef<WavTrack>(*this);
    return makeRef<ModuleTrack>(*this);
}

bool MusicPlayer::renderOffline(float* out, int frames) {
    // Refused when there is no mixer, when a device is open (the device already pulls from the
    // mixer), and for a negative frame count.
    if (!mixer_ || output_ || frames < 0) return false;
    mixer_->mix(out, frames);
    return true;
}

int MusicPlayer::sampleRate() const { return mixer_ ? mixer_->sampleRate() : 0; }

}  // namespace kelmar
