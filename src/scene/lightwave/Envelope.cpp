/*
 * Parses LightWave envelope blocks one line at a time: each function moves the LineReader on with
 * readLine, then takes tokens with skipToken, readInt and readFloat. readEnvelope and readMotion
 * handle the LightWave 6 layout, and readMotion calls readEnvelope once per channel.
 * readLightWave5Envelope handles the older layout, where each key holds several values. When lines
 * run out, each function returns what it has gathered so far.
 */
#include "scene/lightwave/Envelope.h"

#include <algorithm>

namespace kelmar {

namespace {

// Reads the first token of the next line as a count (0 when missing or negative).
bool readCountLine(LineReader& reader, std::int32_t& count) {
    // The count is cleared first, so a caller sees 0 when no line is left; false then means
    // nothing was read.
    count = 0;
    if (!reader.readLine()) return false;
    reader.readInt(count);
    // A negative count acts as an empty block: -3 becomes 0, and readLightWave5Envelope then
    // returns without keys.
    count = std::max(count, 0);
    return true;
}

EnvelopeKey readEnvelopeKey(LineReader& reader) {
    EnvelopeKey key;
    reader.skipToken();  // "Key"
    reader.readFloat(key.value);
    reader.readFloat(key.time);
    reader.readInt(key.shape);
    // All five parameters are read whatever the shape, and the shape picks which are kept; any
    // other shape keeps only value, time and shape.
    std::array<float, 5> p{};
    for (float& v : p) reader.readFloat(v);
    switch (key.shape) {
        case SHAPE_TCB:
            key.tension = p[0];
            key.continuity = p[1];
            key.bias = p[2];
            break;
        case SHAPE_HERMITE:
        case SHAPE_BEZIER:
            key.params[0] = p[3];
            key.params[1] = p[4];
            break;
        case SHAPE_BEZIER2:
            std::copy(p.begin(), p.begin() + 4, key.params.begin());
            break;
        default:
            break;
    }
    return key;
}

}  // namespace

Envelope readEnvelope(LineReader& reader) {
    Envelope envelope;
    std::int32_t count = 0;
    // The first readLine steps over the opening line; readCountLine then reads the next one.
    if (!reader.readLine() || !readCountLine(reader, count)) return envelope;  // "{ Envelope"
    for (std::int32_t i = 0; i < count; ++i) {
        if (!reader.readLine()) return envelope;
        envelope.keys.push_back(readEnvelopeKey(reader));
    }
    if (!reader.readLine()) return envelope;
    reader.skipToken();  // "Behaviors"
    reader.readInt(envelope.preBehaviour);
    reader.readInt(envelope.postBehaviour);
    // Taking the closing line leaves readMotion's next readLine on the following "Channel n" line.
    reader.readLine();  // "}"
    return envelope;
}

EnvelopeGroup readMotion(LineReader& reader) {
    EnvelopeGroup group;
    if (!reader.readLine()) return group;
    std::int32_t count = 0;
    reader.skipToken();  // "NumChannels"
    reader.readInt(count);
    for (std::int32_t i = 0; i < count; ++i) {
        // A channel cut short is still pushed, so the group's size counts every "Channel n" line
        // found, and that size later decides how the group is split.
        if (!reader.readLine()) break;  // "Channel n"
        group.push_back(readEnvelope(reader));
    }
    return group;
}

LightWave5Envelope readLightWave5Envelope(LineReader& reader) {
    LightWave5Envelope envelope;
    std::int32_t valueCount = 0, keyCount = 0;
    if (!readCountLine(reader, valueCount) || !readCountLine(reader, keyCount)) return envelope;
    if (valueCount == 0 || keyCount == 0) return envelope;
    // Capping at nine keeps key.values in range: with 12 values per key, the first nine are kept
    // and the rest are passed over by the next readLine.
    envelope.valueCount = std::min<std::int32_t>(valueCount, kLightWave5MaxValues);
    for (std::int32_t i = 0; i < keyCount; ++i) {
        LightWave5Key key;
        if (!reader.readLine()) return envelope;
        for (int v = 0; v < envelope.valueCount; ++v) reader.readFloat(key.values[v]);
        if (!reader.readLine()) return envelope;
        std::int32_t linear = 0;
        reader.readInt(key.frame);
        reader.readInt(linear);
        key.linear = linear != 0;
        reader.readFloat(key.tension);
        reader.readFloat(key.continuity);
        reader.readFloat(key.bias);
        envelope.keys.push_back(key);
    }
    // The end behaviour line is optional; without it endBehaviour stays -1.
    if (reader.readLine()) {
        reader.skipToken();  // "EndBehavior"
        reader.readInt(envelope.endBehaviour);
    }
    return envelope;
}

}  // namespace kelmar
