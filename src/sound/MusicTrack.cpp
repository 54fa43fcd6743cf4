/*
 * Behaviour shared by every kind of track. load reads the bytes, asks the subclass for a decoder,
 * wraps it in a converter to the mixer's rate and creates a mixer stream. Every playback call goes
 * through live, which refuses a stream left over from a mixer the player has since closed or
 * replaced.
 */
#include "sound/MusicTrack.h"

#include <algorithm>
#include <cstdio>

#include "base/PrintableName.h"
#include "base/SaturatingCast.h"
#include "platform/audio/AudioDecoder.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/RateConverter.h"
#include "sound/VolumeScale.h"

namespace kelmar {

MusicTrack::MusicTrack(MusicPlayer& player) : player_(&player) {}

MusicTrack::~MusicTrack() = default;

bool MusicTrack::load(MediaSource& media, const std::string& name) { return load(media.read(name), name); }

bool MusicTrack::load(MediaBytes bytes, const std::string& name) {
    // The old stream is released before anything can fail, so a failed load always leaves the
    // track unloaded.
    stream_.reset();
    const auto& mixer = player_->mixer();
    // A closed player loads nothing and prints nothing.
    if (!mixer) return false;
    if (!bytes) {
        std::fprintf(stderr, "%s: cannot read the music file: %s\n", printableName(name).c_str(),
                     bytes.problem.c_str());
        return false;
    }
    std::string error;
    auto decoder = openDecoder(std::move(bytes.data), mixer->sampleRate(), error);
    if (!decoder) {
        std::fprintf(stderr, "%s: %s\n", printableName(name).c_str(), error.c_str());
        return false;
    }
    // looping is asked of the subclass here, once per load, and fixes the stream's end behaviour.
    stream_ = mixer->createStream(audio::atSampleRate(std::move(decoder), mixer->sampleRate()), looping());
    return true;
}

audio::MixerStream* MusicTrack::live() const {
    // Compares the stream's mixer with the player's current one: after close or a new init, the
    // old stream no longer counts.
    if (!stream_ || stream_->mixer() != player_->mixer().get()) return nullptr;
    return stream_.get();
}

bool MusicTrack::play() {
    auto* stream = live();
    // False both when nothing is live and when the stream could not start.
    return stream && stream->play();
}

bool MusicTrack::stop() {
    auto* stream = live();
    if (!stream) return false;
    stream->stop();
    return true;
}

bool MusicTrack::pause() {
    auto* stream = live();
    return stream && stream->setPaused(true);
}

float MusicTrack::time() const {
    auto* stream = live();
    if (!stream) return 0.0f;
    return static_cast<float>(stream->position() * 1000 / player_->sampleRate());
}

float MusicTrack::setTime(float milliseconds) {
    auto* stream = live();
    // An unloaded or stale track answers 0 without seeking.
    if (!stream) return 0.0f;
    // Whole milliseconds; anything beyond the scale of a 32-bit count is
    // past the end of every soundtrack.
    const std::int64_t ms = std::max(0, saturatingCast<std::int32_t>(milliseconds));
    // The first frame of that millisecond, so the time reads back unchanged.
    stream->seek((ms * player_->sampleRate() + 999) / 1000);
    // The time reads back as the same whole millisecond: 1 ms at 44100 Hz seeks to frame (44100 +
    // 999) / 1000 = 45, which reads as 45 × 1000 / 44100 = 1 ms.
    return time();
}

float MusicTrack::length() const {
    auto* stream = live();
    if (!stream) return 0.0f;
    // The stream's length in frames, given as milliseconds; ModuleTrack overrides this to report
    // no length.
    return static_cast<float>(stream->length() * 1000 / player_->sampleRate());
}

float MusicTrack::volume() const {
    auto* stream = live();
    return stream ? stepsToVolume(stream->volume()) : 0.0f;
}

float MusicTrack::setVolume(float volume) {
    auto* stream = live();
    if (!stream) return 0.0f;
    stream->setVolume(volumeToSteps(volume));
    // Answers the steps the stream actually stored, not the value asked for.
    return stepsToVolume(stream->volume());
}

int MusicTrack::channel() const {
    auto* stream = live();
    // Also -1 when the track is unloaded or its player has been reinitialised.
    return stream ? stream->channel() : -1;
}

}  // namespace kelmar
