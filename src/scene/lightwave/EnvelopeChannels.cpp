/*
 * Turns parsed LightWave envelopes into Channel objects of keyframes. LightWave 6 envelopes carry
 * one value each, so channelsFromEnvelopeGroup joins them in threes through tripleChannel.
 * tripleChannel merges keys that share times and shapes into one three-component channel, or else
 * bundles three one-component channels made by channelFromEnvelope. LightWave 5 keys hold several
 * values, and lightWave5Channel slices them, reordering and converting rotations. zoomToFov and
 * convertKeyValues adjust the values of channels already built.
 */
#include "scene/lightwave/EnvelopeChannels.h"

#include <array>
#include <cmath>

#include "platform/math/Angles.h"
#include "scene/ChannelBundle.h"

namespace kelmar {

namespace {

// Copies everything but the values, which callers fill in; without withTangents, params stay as
// the Keyframe constructor leaves them.
Ref<Keyframe> keyframeFrom(const EnvelopeKey& key, std::uint32_t components, bool withTangents) {
    Ref<Keyframe> frame = makeRef<Keyframe>(components);
    frame->time = key.time;
    frame->shape = key.shape;
    frame->tension = key.tension;
    frame->continuity = key.continuity;
    frame->bias = key.bias;
    if (withTangents) frame->params = key.params;
    return frame;
}

bool usesTangents(std::int32_t shape) {
    return shape == SHAPE_HERMITE || shape == SHAPE_BEZIER || shape == SHAPE_BEZIER2;
}

// Whether one keyed channel of three components reproduces the three
// envelopes exactly: same behaviours, and keys alike in all but the value.
bool keyedAlike(const std::array<const Envelope*, 3>& e, bool withTangents) {
    // Every envelope, e[0] included, is compared with the first; any difference in key count,
    // behaviours, or a key's time, shape, TCB or params rejects the merge.
    const Envelope& first = *e[0];
    for (const Envelope* other : e) {
        if (other->keys.size() != first.keys.size() || other->preBehaviour != first.preBehaviour ||
            other->postBehaviour != first.postBehaviour)
            return false;
        for (std::size_t i = 0; i < first.keys.size(); ++i) {
            const EnvelopeKey& a = first.keys[i];
            const EnvelopeKey& b = other->keys[i];
            if (a.time != b.time || a.shape != b.shape || a.tension != b.tension ||
                a.continuity != b.continuity || a.bias != b.bias || a.params != b.params)
                return false;
            // When tangents are not copied, one key of a tangent shape is enough to send the whole
            // triple to the bundle.
            if (!withTangents && usesTangents(a.shape)) return false;
        }
    }
    return true;
}

// Three envelopes as one channel of three components (component k from e[k]).
Ref<Channel> tripleChannel(const std::array<const Envelope*, 3>& e, bool withTangents) {
    // If only some envelopes are empty, keyedAlike fails on key count, and the bundle gets null
    // for those.
    if (e[0]->keys.empty() && e[1]->keys.empty() && e[2]->keys.empty()) return nullptr;
    if (keyedAlike(e, withTangents)) {
        Ref<Channel> channel = makeRef<Channel>(3u);
        // Behaviours from e[0] are enough because keyedAlike proved all three equal.
        channel->setPreBehaviour(e[0]->preBehaviour);
        channel->setPostBehaviour(e[0]->postBehaviour);
        for (std::size_t i = 0; i < e[0]->keys.size(); ++i) {
            Ref<Keyframe> frame = keyframeFrom(e[0]->keys[i], 3, withTangents);
            // Key index i lines up across the three envelopes because their key times matched.
            for (std::size_t k = 0; k < 3; ++k) frame->values[k] = e[k]->keys[i].value;
            channel->addKey(frame);
        }
        return channel;
    }
    return makeRef<Channel>(Ref<ChannelDelegate>(makeRef<ChannelBundle>(std::array<Ref<Channel>, 4>{
        channelFromEnvelope(*e[0]), channelFromEnvelope(*e[1]), channelFromEnvelope(*e[2]), nullptr})));
}

// Any other value, -1 (none given) included, keeps the fallback, which is the new channel's own
// default.
std::int32_t postBehaviourOfLightWave5(std::int32_t endBehaviour, std::int32_t fallback) {
    switch (endBehaviour) {
        case 0: return BEHAVIOUR_REPEAT;
        case 1: return BEHAVIOUR_CONSTANT;
        case 2: return BEHAVIOUR_OSCILLATE;
        default: return fallback;
    }
}

enum class Part { Plain, Rotation };

// Values [first, first + count) of a LightWave 5 envelope as a channel; a
// rotation's heading, pitch, bank in degrees become pitch, heading, bank in
// radians.
Ref<Channel> lightWave5Channel(const LightWave5Envelope& envelope, int first, int count, Part part) {
    // A slice past valueCount gives null: with six values, position and rotation are built, but
    // scale is not, since 6 + 3 > 6.
    if (envelope.keys.empty() || first + count > envelope.valueCount) return nullptr;
    Ref<Channel> channel = makeRef<Channel>(static_cast<std::uint32_t>(count));
    channel->setPostBehaviour(postBehaviourOfLightWave5(envelope.endBehaviour, channel->postBehaviour()));
    for (const LightWave5Key& key : envelope.keys) {
        Ref<Keyframe> frame = makeRef<Keyframe>(static_cast<std::uint32_t>(count));
        // Times stay in frames, with no conversion to seconds.
        frame->time = static_cast<float>(key.frame);
        frame->shape = key.linear ? SHAPE_LINEAR : SHAPE_TCB;
        frame->tension = key.tension;
        frame->continuity = key.continuity;
        frame->bias = key.bias;
        for (int k = 0; k < count; ++k) frame->values[k] = key.values[first + k];
        if (part == Part::Rotation) {
            // The three values are copied out first because slots 0 and 1 are overwritten in
            // swapped order: file heading 90, pitch 10 become pitch 10 in slot 0 and heading 90 in
            // slot 1, both converted by degreesToRadians.
            const float heading = frame->values[0], pitch = frame->values[1], bank = frame->values[2];
            frame->values[0] = degreesToRadians(pitch);
            frame->values[1] = degreesToRadians(heading);
            frame->values[2] = degreesToRadians(bank);
        }
        channel->addKey(frame);
    }
    return channel;
}

}  // namespace

Ref<Channel> channelFromEnvelope(const Envelope& envelope) {
    if (envelope.keys.empty()) return nullptr;
    Ref<Channel> channel = makeRef<Channel>(1u);
    channel->setPreBehaviour(envelope.preBehaviour);
    channel->setPostBehaviour(envelope.postBehaviour);
    for (const EnvelopeKey& key : envelope.keys) {
        // Tangents are always copied, since a one-component key carries its own.
        Ref<Keyframe> frame = keyframeFrom(key, 1, true);
        frame->values[0] = key.value;
        channel->addKey(frame);
    }
    return channel;
}

std::vector<Ref<Channel>> channelsFromEnvelopeGroup(const EnvelopeGroup& group) {
    std::vector<Ref<Channel>> channels;
    switch (group.size()) {
        case 1:
            channels.push_back(channelFromEnvelope(group[0]));
            break;
        case 3:
            // A colour triple may keep tangents, so its tangent keys can still merge.
            channels.push_back(tripleChannel({&group[0], &group[1], &group[2]}, true));
            break;
        case 6:
        case 9:
            channels.push_back(tripleChannel({&group[0], &group[1], &group[2]}, false));
            // Heading, pitch, bank in the file; pitch (x), heading (y), bank (z) here.
            channels.push_back(tripleChannel({&group[4], &group[3], &group[5]}, false));
            // A group of six yields only position and rotation.
            if (group.size() == 9)
                channels.push_back(tripleChannel({&group[6], &group[7], &group[8]}, false));
            break;
        default:
            break;
    }
    return channels;
}

Ref<Channel> channelFromLightWave5Envelope(const LightWave5Envelope& envelope) {
    return lightWave5Channel(envelope, 0, envelope.valueCount, Part::Plain);
}

LightWave5Motion motionFromLightWave5Envelope(const LightWave5Envelope& envelope) {
    // Each third is sliced on its own and can be null independently.
    return {lightWave5Channel(envelope, 0, 3, Part::Plain),
            lightWave5Channel(envelope, 3, 3, Part::Rotation),
            lightWave5Channel(envelope, 6, 3, Part::Plain)};
}

// Zoom 1 gives 2·atan2(1, 1) = π/2, a quarter turn, in radians.
float zoomToFov(float zoom) { return 2.0f * std::atan2(1.0f, zoom); }

// Only key values change; tangent params and key times are left as they are.
void convertKeyValues(Channel& channel, float (*convert)(float)) {
    for (std::size_t i = 0; i < channel.keyCount(); ++i)
        for (float& v : channel.key(i)->values) v = convert(v);
}

}  // namespace kelmar
