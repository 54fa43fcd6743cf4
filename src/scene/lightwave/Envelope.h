#pragma once
// Envelopes as LightWave scene files write them, read with a LineReader.
//
// LightWave 6 (scene format 3): one envelope per animated value, each key
// with its own shape; a motion is a group of such envelopes (x, y, z,
// heading, pitch, bank, scale x, y, z). LightWave 5 (format 1): one envelope
// holds several values per key (a motion holds all nine).

#include <array>
#include <cstdint>
#include <vector>

#include "base/Channel.h"
#include "base/Keyframe.h"
#include "scene/lightwave/LineReader.h"

namespace kelmar {

struct EnvelopeKey {
    float value = 0.0f;
    float time = 0.0f;  // seconds
    std::int32_t shape = SHAPE_TCB;
    float tension = 0.0f;
    float continuity = 0.0f;
    float bias = 0.0f;
    // Hermite and Bezier: incoming and outgoing tangent in [0] and [1];
    // 2D Bezier: incoming handle time and value, outgoing handle time and value.
    std::array<float, 4> params{};
};

struct Envelope {
    std::vector<EnvelopeKey> keys;
    std::int32_t preBehaviour = BEHAVIOUR_CONSTANT;
    std::int32_t postBehaviour = BEHAVIOUR_CONSTANT;
};

// One envelope per channel of a motion, in file order.
using EnvelopeGroup = std::vector<Envelope>;

// Reads the envelope block that follows the line announcing it: an opening
// line, the key count, one line per key (Key value time shape p1..p5), the
// behaviours and a closing line. A block cut short keeps the keys read.
Envelope readEnvelope(LineReader& reader);
// Reads a motion block after ObjectMotion, LightMotion or CameraMotion: the
// channel count, then per channel a "Channel n" line and an envelope block.
EnvelopeGroup readMotion(LineReader& reader);

// The largest number of values per key a LightWave 5 envelope keeps; a
// motion has nine, further values on a line are read past.
constexpr int kLightWave5MaxValues = 9;

struct LightWave5Key {
    std::int32_t frame = 0;
    bool linear = false;
    float tension = 0.0f;
    float continuity = 0.0f;
    float bias = 0.0f;
    std::array<float, kLightWave5MaxValues> values{};
};

struct LightWave5Envelope {
    int valueCount = 0;  // values per key, at most kLightWave5MaxValues
    std::vector<LightWave5Key> keys;
    std::int32_t endBehaviour = -1;  // -1 when the file gave none
};

// Reads a LightWave 5 envelope (or motion) block after the line that
// announced it: the values per key, the key count, two lines per key (the
// values; frame, linear flag, tension, continuity, bias) and the end
// behaviour. A count of 0 yields an envelope without keys.
LightWave5Envelope readLightWave5Envelope(LineReader& reader);

}  // namespace kelmar
