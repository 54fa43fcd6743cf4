#include "scene/RotationTrack.h"

#include <algorithm>
#include <cmath>

namespace kelmar {

namespace {

constexpr float kTwoPi = 6.2831853f;

Quaternion negated(const Quaternion& q) { return {-q.x, -q.y, -q.z, -q.w}; }

// The turn of a key as a quaternion: angle about axis, the identity when the
// axis is too short to give a direction.
Quaternion relativeRotation(const RotationKey& key) {
    float length = vec3Length(key.axis);
    if (length < 1e-8f) return quaternionIdentity();
    float s = std::sin(-key.angle * 0.5f) / length;
    return {key.axis.x * s, key.axis.y * s, key.axis.z * s, std::cos(-key.angle * 0.5f)};
}

// log(q^-1 neighbour), with the neighbour taken on q's side of the sphere;
// zero when the neighbour's turn exceeds a full circle.
Quaternion logTowards(const RotationKey& key, const RotationKey& neighbour) {
    if (neighbour.angle > kTwoPi) return {0, 0, 0, 0};
    Quaternion n = quaternionDot(key.q, neighbour.q) < 0.0f ? negated(neighbour.q) : neighbour.q;
    Quaternion ln = quaternionLn(quaternionMultiply(quaternionInverse(key.q), n));
    return {ln.x, ln.y, ln.z, 0.0f};
}

Quaternion expOfSum(float a, const Quaternion& p, float b, const Quaternion& n) {
    return quaternionExp({-0.5f * (a * p.x + b * n.x), -0.5f * (a * p.y + b * n.y),
                          -0.5f * (a * p.z + b * n.z), 0.0f});
}

}  // namespace

void RotationTrack::insertKey(const RotationKey& key) {
    auto at = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const RotationKey& k, float t) { return k.time < t; });
    if (at != keys_.end() && at->time == key.time) {
        *at = key;
    } else {
        keys_.insert(at, key);
    }
}

void RotationTrack::prepare() {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        Quaternion rel = relativeRotation(keys_[i]);
        // A key's turn comes after the orientation reached so far: chains of
        // turns about different axes then end where 3D Studio shows them.
        keys_[i].q = i == 0 ? rel : quaternionMultiply(keys_[i - 1].q, rel);
    }
    for (std::size_t k = 0; k < keys_.size(); ++k) computeControls(k);
}

void RotationTrack::computeControls(std::size_t k) {
    RotationKey& key = keys_[k];
    const std::size_t last = keys_.size() - 1;
    const bool closed = (flags_ & TRACK_CLOSED) != 0 && keys_.size() > 1;
    const bool hasPrev = k > 0 || closed;
    const bool hasNext = k < last || closed;
    if (!hasPrev || !hasNext) {
        key.inControl = key.outControl = key.q;
        return;
    }
    const std::size_t p = k > 0 ? k - 1 : last;
    const std::size_t n = k < last ? k + 1 : 0;
    // Across the loop's seam a neighbour's spacing is that of the segment it
    // ends or starts on the other side.
    float dp = k > 0 ? key.time - keys_[p].time : keys_[last].time - keys_[last - 1].time;
    float dn = k < last ? keys_[n].time - key.time : keys_[1].time - keys_[0].time;

    Quaternion lp = logTowards(key, keys_[p]);
    Quaternion ln = logTowards(key, keys_[n]);

    float m = (dp + dn) * 0.5f;
    float cont = std::fabs(key.continuity);
    float fp = m != 0.0f ? cont + dp / m - cont * dp / m : 1.0f;
    float fn = m != 0.0f ? cont + dn / m - cont * dn / m : 1.0f;
    float t = key.tension, c = key.continuity, b = key.bias;
    float k1 = 0.5f * (1 - t) * (1 - c) * (1 + b) * fp;
    float k2 = 0.5f * (1 - t) * (1 + c) * (1 - b) * fp;
    float k3 = 0.5f * (1 - t) * (1 + c) * (1 + b) * fn;
    float k4 = 0.5f * (1 - t) * (1 - c) * (1 - b) * fn;
    key.inControl = quaternionMultiply(key.q, expOfSum(k4, lp, k3, ln));
    key.outControl = quaternionMultiply(key.q, expOfSum(k2, lp, k1, ln));
}

long RotationTrack::findSegment(float t) const {
    for (std::size_t i = 0; i + 1 < keys_.size(); ++i)
        if (keys_[i].time <= t && t < keys_[i + 1].time) return static_cast<long>(i);
    return -1;
}

Quaternion RotationTrack::orientationAt(float time) const {
    if (keys_.empty()) return quaternionIdentity();
    if (keys_.size() == 1) return keys_[0].q;
    float t = time;
    long r = findSegment(t);
    if (r < 0 && (flags_ & TRACK_LOOP) != 0) {
        t = std::fmod(t, keys_.back().time);
        r = findSegment(t);
    }
    if (r < 0) return keys_.back().q;
    const RotationKey& from = keys_[static_cast<std::size_t>(r)];
    const RotationKey& to = keys_[static_cast<std::size_t>(r) + 1];
    float u = (t - from.time) / (to.time - from.time);
    return quaternionSquad(from.q, from.outControl, to.inControl, to.q, u);
}

void RotationTrack::evaluate(float time, float out[4]) {
    last_ = orientationAt(time);
    out[0] = last_.x;
    out[1] = last_.y;
    out[2] = last_.z;
    out[3] = last_.w;
}

}  // namespace kelmar
