#pragma once
// A keyed rotation curve in quaternions, as 3D Studio stores rotations: each
// key is a turn relative to the previous key, and orientations between keys
// follow a Kochanek-Bartels spline on the sphere (squad). Bound to a Channel
// as its delegate it yields the quaternion x, y, z, w.

#include <cstdint>
#include <vector>

#include "base/Channel.h"
#include "platform/math/Quaternion.h"

namespace kelmar {

struct RotationKey {
    float time = 0.0f;
    float tension = 0.0f;
    float continuity = 0.0f;
    float bias = 0.0f;
    float easeTo = 0.0f;    // stored, not used
    float easeFrom = 0.0f;  // stored, not used
    Vec3 axis{};            // the turn relative to the previous key
    float angle = 0.0f;     // radians
    Quaternion q;           // absolute orientation
    Quaternion outControl;  // spline control leaving the key
    Quaternion inControl;   // spline control arriving at the key
};

// Track flags.
enum RotationTrackFlags : std::uint32_t {
    TRACK_LOOP = 1,    // time wraps at the last key's time
    TRACK_CLOSED = 2,  // the first and last keys are each other's neighbours
};

class RotationTrack : public ChannelDelegate {
public:
    explicit RotationTrack(std::uint32_t flags = 0) : flags_(flags) {}

    std::uint32_t flags() const { return flags_; }
    void setFlags(std::uint32_t flags) { flags_ = flags; }

    // Inserts in time order; a key at the time of an existing key replaces it.
    void insertKey(const RotationKey& key);
    std::size_t keyCount() const { return keys_.size(); }
    const RotationKey& key(std::size_t index) const { return keys_[index]; }

    // Computes the orientations and spline controls; call after the last insert.
    void prepare();

    // The orientation at `time`; the last key's before the first key (and
    // after the last, unless the track loops).
    Quaternion orientationAt(float time) const;
    void evaluate(float time, float out[4]) override;
    const Quaternion& lastResult() const { return last_; }

private:
    void computeControls(std::size_t k);
    // The key r with r.time <= t < next.time, or -1.
    long findSegment(float t) const;

    std::uint32_t flags_;
    std::vector<RotationKey> keys_;
    Quaternion last_;
};

}  // namespace kelmar
