#include "scene/ModelFrame.h"

#include <cmath>

namespace kelmar {

namespace {

// The keys around `ticks` in a list wrapped at its last key: k1, k2 and how
// far from k1 to k2 (0 when they coincide).
struct KeySpan {
    std::size_t k1 = 0, k2 = 0;
    float u = 0.0f;
};

template <class Key>
KeySpan spanAt(const std::vector<Key>& keys, float ticks) {
    KeySpan s;
    const float last = static_cast<float>(keys.back().time);
    // A list whose last key is at 0 (or a time that is not a number) holds
    // its first key.
    if (!(last > 0.0f) || !std::isfinite(ticks)) return s;
    const float t = std::fmod(ticks, last);
    std::size_t k2 = 0;
    while (k2 < keys.size() && !(static_cast<float>(keys[k2].time) > t)) ++k2;
    if (k2 == 0 || k2 == keys.size()) return s;
    s.k1 = k2 - 1;
    s.k2 = k2;
    const float t1 = static_cast<float>(keys[s.k1].time), t2 = static_cast<float>(keys[s.k2].time);
    s.u = t2 == t1 ? 0.0f : (t - t1) / (t2 - t1);
    return s;
}

// The file's quaternions turn the other way round from the matrices made
// from them here, so x, y and z change sign.
Quaternion conjugated(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }

}  // namespace

ModelFrame* findFrame(ModelFrame& frame, const std::string& name) {
    if (frame.name == name) return &frame;
    for (const auto& child : frame.children)
        if (ModelFrame* found = findFrame(*child, name)) return found;
    return nullptr;
}

void setKeyTime(ModelFrame& animation, float ticks) {
    ModelFrame* target = animation.target;
    if (!target) return;
    if (!animation.matrixKeys.empty()) {
        const KeySpan s = spanAt(animation.matrixKeys, ticks);
        target->local = animation.matrixKeys[s.u > 0.5f ? s.k2 : s.k1].value;
        return;
    }
    Matrix m = matrixIdentity();
    if (!animation.scaleKeys.empty()) {
        const KeySpan s = spanAt(animation.scaleKeys, ticks);
        const Vec3 v = vec3Lerp(animation.scaleKeys[s.k1].value, animation.scaleKeys[s.k2].value, s.u);
        m = m * matrixScaling(v.x, v.y, v.z);
    }
    if (!animation.rotationKeys.empty()) {
        const KeySpan s = spanAt(animation.rotationKeys, ticks);
        const Quaternion q = quaternionSlerp(conjugated(animation.rotationKeys[s.k1].value),
                                             conjugated(animation.rotationKeys[s.k2].value), s.u);
        m = m * matrixRotationQuaternion(q);
    }
    if (!animation.positionKeys.empty()) {
        const KeySpan s = spanAt(animation.positionKeys, ticks);
        const Vec3 v = vec3Lerp(animation.positionKeys[s.k1].value, animation.positionKeys[s.k2].value, s.u);
        m = m * matrixTranslation(v.x, v.y, v.z);
    } else {
        m = m * matrixTranslation(target->localOriginal._41, target->localOriginal._42, target->localOriginal._43);
    }
    if (!animation.scaleKeys.empty() || !animation.rotationKeys.empty() || !animation.positionKeys.empty())
        target->local = m;
}

}  // namespace kelmar
