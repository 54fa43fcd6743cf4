/*
 * Converts keyframer track keys into channels. Vector and roll tracks become channels of TCB
 * keyframes built by the shared tcbKeyframe helper. Rotation tracks are instead fed into a
 * RotationTrack, which is prepared and then wrapped as the channel's delegate. Each key's frame
 * number becomes its time unchanged, so channel time is counted in frames.
 */
#include "scene/StudioTrackChannels.h"

#include "platform/math/Angles.h"
#include "scene/RotationTrack.h"

namespace kelmar {

namespace {

// Copies the frame number, tension, continuity and bias, and stores ease from in params[0] and
// ease to in params[1]; the caller fills in the values.
Ref<Keyframe> tcbKeyframe(const StudioTrackKey& key, std::uint32_t components) {
    Ref<Keyframe> frame = makeRef<Keyframe>(components);
    frame->time = static_cast<float>(key.frame);
    frame->shape = SHAPE_TCB;
    frame->tension = key.tension;
    frame->continuity = key.continuity;
    frame->bias = key.bias;
    frame->params[0] = key.easeFrom;
    frame->params[1] = key.easeTo;
    return frame;
}

}  // namespace

Ref<Channel> studioVectorChannel(const std::vector<StudioTrackKey>& keys) {
    if (keys.empty()) return nullptr;
    Ref<Channel> channel = makeRef<Channel>(3u);
    for (const StudioTrackKey& key : keys) {
        Ref<Keyframe> frame = tcbKeyframe(key, 3);
        // Swaps y and z: a key of (1, 2, 3) becomes (1, 3, 2).
        frame->values = {key.values[0], key.values[2], key.values[1]};
        channel->addKey(frame);
    }
    return channel;
}

Ref<Channel> studioRollChannel(const std::vector<StudioTrackKey>& keys) {
    if (keys.empty()) return nullptr;
    Ref<Channel> channel = makeRef<Channel>(1u);
    for (const StudioTrackKey& key : keys) {
        Ref<Keyframe> frame = tcbKeyframe(key, 1);
        // A key of 90 degrees becomes about 1.5708.
        frame->values[0] = degreesToRadians(key.values[0]);
        channel->addKey(frame);
    }
    return channel;
}

Ref<Channel> studioRotationChannel(std::uint32_t flags, const std::vector<StudioTrackKey>& keys) {
    if (keys.empty()) return nullptr;
    Ref<RotationTrack> track = makeRef<RotationTrack>(flags);
    for (const StudioTrackKey& key : keys) {
        RotationKey k;
        k.time = static_cast<float>(key.frame);
        k.tension = key.tension;
        k.continuity = key.continuity;
        k.bias = key.bias;
        k.easeTo = key.easeTo;
        k.easeFrom = key.easeFrom;
        // A key of angle a and axis (1, 2, 3) becomes angle -a about (1, 3, 2).
        k.angle = -key.values[0];
        k.axis = {key.values[1], key.values[3], key.values[2]};
        track->insertKey(k);
    }
    // Runs once, after every key has been inserted and before the track is handed to the channel.
    track->prepare();
    return makeRef<Channel>(Ref<ChannelDelegate>(track));
}

}  // namespace kelmar
