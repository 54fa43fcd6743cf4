/*
 * Mixes decoded streams into the output. Each MixerStream takes a free slot in the mixer's channel
 * list on play and leaves it on stop, when it is destroyed, or at its end when not looping. mix,
 * called from the audio callback, sums every unpaused stream with master and stream gain. Every
 * stream call takes the same mixer lock, so no control call runs during a mix. Streams hold the
 * mixer through a shared pointer, while slots hold raw stream pointers that only leaveChannel
 * clears.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace kelmar::audio {

Mixer::Mixer(int sampleRate) : rate_(sampleRate) {}

void Mixer::setMasterVolume(int volume) {
    std::lock_guard guard(lock_);
    master_ = std::clamp(volume, 0, kMaxVolume);
}

int Mixer::masterVolume() const {
    std::lock_guard guard(lock_);
    return master_;
}

std::shared_ptr<MixerStream> Mixer::createStream(std::unique_ptr<AudioDecoder> decoder, bool looping) {
    // shared_from_this requires the Mixer to be owned by a shared_ptr already.
    return std::shared_ptr<MixerStream>(new MixerStream(shared_from_this(), std::move(decoder), looping));
}

void Mixer::mix(float* out, int frames) {
    std::lock_guard guard(lock_);
    std::fill(out, out + 2 * frames, 0.0f);
    // scratch_ only grows, so later blocks up to this size allocate nothing.
    if (scratch_.size() < static_cast<std::size_t>(2 * frames)) scratch_.resize(2 * frames);
    for (MixerStream* stream : channels_) {
        // Silent streams still advance: the music keeps time with the demo.
        if (stream && !stream->paused_) {
            // Master at half of kMaxVolume and stream volume at kMaxVolume give a gain of 0.5.
            float gain = static_cast<float>(master_) / kMaxVolume * static_cast<float>(stream->volume_) / kMaxVolume;
            mixStream(*stream, out, frames, gain);
        }
    }
    // Hard-clips the sum to -1..1.
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::fmin(std::fmax(out[i], -1.0f), 1.0f);
}

void Mixer::mixStream(MixerStream& stream, float* out, int frames, float gain) {
    int done = 0;
    bool restarted = false;
    while (done < frames) {
        // Each read lands at the start of scratch_ and is added after the part of the output
        // already filled.
        int got = stream.decoder_->read(scratch_.data(), frames - done);
        for (int i = 0; i < 2 * got; ++i) out[2 * done + i] += scratch_[i] * gain;
        done += got;
        if (done == frames) break;
        // The end: a looping stream starts over (one that yields nothing even
        // from its start gives up for this call instead of spinning), any
        // other leaves its channel.
        if (!stream.looping_ || (restarted && got == 0)) {
            if (!stream.looping_) stream.leaveChannel();
            break;
        }
        stream.decoder_->seek(0);
        restarted = got == 0;
    }
    // A loop that ended right at the block's end starts over now, so its
    // position never reads as its length.
    if (stream.looping_ && stream.decoder_->position() >= stream.decoder_->length()) stream.decoder_->seek(0);
}

MixerStream::MixerStream(std::shared_ptr<Mixer> mixer, std::unique_ptr<AudioDecoder> decoder, bool looping)
    : mixer_(std::move(mixer)), decoder_(std::move(decoder)), looping_(looping) {}

// Takes the lock so that mix never reaches this stream after it is gone.
MixerStream::~MixerStream() {
    std::lock_guard guard(mixer_->lock_);
    leaveChannel();
}

// The caller holds the mixer lock. channel_ keeps the last slot index after leaving.
void MixerStream::leaveChannel() {
    if (onChannel_) mixer_->channels_[channel_] = nullptr;
    onChannel_ = false;
    paused_ = false;
}

bool MixerStream::play() {
    std::lock_guard guard(mixer_->lock_);
    if (onChannel_) {
        paused_ = false;
        return true;
    }
    // Takes the lowest free slot and returns false when none is free. A stream at or past a known
    // length is rewound first.
    auto& channels = mixer_->channels_;
    auto free = std::find(channels.begin(), channels.end(), nullptr);
    if (free == channels.end()) return false;
    std::int64_t length = decoder_->length();
    if (length > 0 && decoder_->position() >= length) decoder_->seek(0);
    *free = this;
    channel_ = static_cast<int>(free - channels.begin());
    onChannel_ = true;
    paused_ = false;
    return true;
}

void MixerStream::stop() {
    std::lock_guard guard(mixer_->lock_);
    leaveChannel();
    // Unlike pausing, stopping also rewinds.
    decoder_->seek(0);
}

bool MixerStream::setPaused(bool paused) {
    std::lock_guard guard(mixer_->lock_);
    // Pausing is refused for a stream that holds no slot.
    if (!onChannel_) return false;
    paused_ = paused;
    return true;
}

bool MixerStream::paused() const {
    std::lock_guard guard(mixer_->lock_);
    return paused_;
}

bool MixerStream::active() const {
    std::lock_guard guard(mixer_->lock_);
    return onChannel_;
}

int MixerStream::channel() const {
    std::lock_guard guard(mixer_->lock_);
    return channel_;
}

std::int64_t MixerStream::position() const {
    std::lock_guard guard(mixer_->lock_);
    return decoder_->position();
}

std::int64_t MixerStream::length() const {
    std::lock_guard guard(mixer_->lock_);
    return decoder_->length();
}

void MixerStream::seek(std::int64_t frame) {
    std::lock_guard guard(mixer_->lock_);
    std::int64_t length = decoder_->length();
    // Looping streams wrap positive frames: with length 1000, frame 2500 seeks to 500.
    if (looping_ && length > 0 && frame > 0) frame %= length;
    decoder_->seek(frame);
}

int MixerStream::volume() const {
    std::lock_guard guard(mixer_->lock_);
    return volume_;
}

void MixerStream::setVolume(int volume) {
    std::lock_guard guard(mixer_->lock_);
    volume_ = std::clamp(volume, 0, Mixer::kMaxVolume);
}

}  // namespace kelmar::audio
