#pragma once
// Turning LightWave envelopes into the channels that animate scene objects,
// with the unit and axis conventions of the scene: rotations are (pitch,
// heading, bank) in radians as x, y, z; LightWave 6 channels are keyed in
// seconds, LightWave 5 channels in frames.

#include <vector>

#include "base/Channel.h"
#include "platform/math/Angles.h"
#include "scene/lightwave/Envelope.h"

namespace kelmar {

// One envelope as a one-component channel with its shapes, tangents and
// behaviours; null when it has no keys.
Ref<Channel> channelFromEnvelope(const Envelope& envelope);

// A LightWave 6 envelope group by its size: 1 gives one value channel, 3 one
// colour channel (red, green, blue), 6 a position and a rotation channel, 9
// position, rotation and scale. Other sizes give no channels; entries are
// null where the envelopes have no keys.
//
// Three envelopes that share key times, shapes and parameters become one
// keyed channel of three components. Envelopes keyed differently, and motion
// envelopes with tangents (which a key shared by three components cannot
// carry), are evaluated each on its own and bundled.
std::vector<Ref<Channel>> channelsFromEnvelopeGroup(const EnvelopeGroup& group);

// A LightWave 5 envelope as a channel of all its values per key: time = frame,
// linear keys linear, the others TCB; the end behaviour 0 repeats, 1 holds,
// 2 oscillates. Null without keys.
Ref<Channel> channelFromLightWave5Envelope(const LightWave5Envelope& envelope);

struct LightWave5Motion {
    Ref<Channel> position;  // values 0-2
    Ref<Channel> rotation;  // values 3-5, heading, pitch, bank in degrees
    Ref<Channel> scale;     // values 6-8
};
// Splits a LightWave 5 motion envelope; a part whose values the envelope
// does not hold gets no channel.
LightWave5Motion motionFromLightWave5Envelope(const LightWave5Envelope& envelope);

// The vertical field of view of a camera zoom factor: 2 atan2(1, zoom).
float zoomToFov(float zoom);
// Replaces each value of every key of a keyed channel by convert(value).
void convertKeyValues(Channel& channel, float (*convert)(float));

}  // namespace kelmar
