#pragma once
// Turning 3D Studio keyframer tracks into channels. 3D Studio is z-up: its
// (x, y, z) is (x, z, y) here. Tracks are keyed in frames.

#include <cstdint>
#include <vector>

#include "base/Channel.h"

namespace kelmar {

struct StudioTrackKey {
    std::int32_t frame = 0;
    // Spline values; absent ones are 0.
    float tension = 0.0f;
    float continuity = 0.0f;
    float bias = 0.0f;
    float easeTo = 0.0f;
    float easeFrom = 0.0f;
    // Position and scale: x, y, z. Roll: the angle in degrees. Rotation: the
    // angle in radians, then the axis x, y, z.
    float values[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

// A position or scale track: three components with the axes swapped, TCB
// keys, ease from and ease to kept in params[0] and [1]. Null without keys.
Ref<Channel> studioVectorChannel(const std::vector<StudioTrackKey>& keys);
// A roll track: one component in radians. Null without keys.
Ref<Channel> studioRollChannel(const std::vector<StudioTrackKey>& keys);
// A rotation track as a quaternion channel driven by a RotationTrack: each
// key's axis swapped and its angle negated, keys merged by frame, `flags`
// from the track header (loop, closed). The object it animates must be in
// quaternion mode. Null without keys.
Ref<Channel> studioRotationChannel(std::uint32_t flags, const std::vector<StudioTrackKey>& keys);

}  // namespace kelmar
