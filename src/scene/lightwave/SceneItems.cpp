/*
 * Turns enveloped values into channels, converting each key when a conversion is given, and makes
 * an opaque colour from an RGB triple.
 */
#include "scene/lightwave/SceneItems.h"

namespace kelmar {

namespace {

Ref<Channel> converted(Ref<Channel> channel, float (*convert)(float)) {
    if (channel && convert) convertKeyValues(*channel, convert);
    return channel;
}

}  // namespace

ColorF colourOf(const Float3& rgb) { return ColorF::fromRgba(rgb[0], rgb[1], rgb[2], 1.0f); }

// A value without an envelope gives null, so the callers fall back to its plain number.
Ref<Channel> valueChannel(const EnvelopedValue& value, float (*convert)(float)) {
    return value.hasEnvelope() ? converted(channelFromEnvelope(value.envelope), convert) : nullptr;
}

Ref<Channel> valueChannel(const LightWave5Value& value, float (*convert)(float)) {
    return value.hasEnvelope() ? converted(channelFromLightWave5Envelope(value.envelope), convert) : nullptr;
}

}  // namespace kelmar
