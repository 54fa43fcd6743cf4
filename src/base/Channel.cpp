/*
 * Evaluates a keyframed curve into the channel's result buffer. A delegate writes four values
 * directly; otherwise no keys give zeros, one key gives its values, and several keys are
 * interpolated. With several keys, evaluateKeys clears the offsets, then settleOutsideKeys either
 * fills the result for a time outside the keys or maps the time back inside. interpolateKeys then
 * finds the surrounding segment and calls segmentValue for each component, adding the offsets.
 * result_ and offsets_ are reused on every call, so the returned pointer's contents change with
 * the next evaluation.
 */
#include "base/Channel.h"

#include <algorithm>
#include <cmath>

#include "base/SaturatingCast.h"

namespace kelmar {

Channel::Channel(std::uint32_t componentCount)
    : count_(componentCount), result_(componentCount, 0.0f), offsets_(componentCount, 0.0f) {}

Channel::Channel(Ref<ChannelDelegate> delegate)
    : delegate_(std::move(delegate)), count_(4), result_(4, 0.0f), offsets_(4, 0.0f) {}

std::uint32_t Channel::componentCount() const {
    return delegate_ ? 4u : count_;
}

bool Channel::addKey(Ref<Keyframe> key) {
    if (!key) return false;
    keys_.push_back(std::move(key));
    return true;
}

// Example: v = -1, lo = 1, hi = 4 gives r = 3, whole = floor(-2 / 3) = -1, w = -1 + 3 = 2 and
// periods = -1. v = 7 gives whole = 2 and w = 1, exactly lo.
float range(float v, float lo, float hi, int* periods) {
    const float r = hi - lo;
    if (r == 0.0f) {
        if (periods) *periods = 0;
        return lo;
    }
    // Wrapped relative to lo, so a repeating curve joins up at the end of
    // each period whatever time its first key has.
    const double whole = std::floor((static_cast<double>(v) - lo) / r);
    // A NaN or infinite v makes the quotient non-finite; the result is then lo with no periods
    // rather than a non-finite time.
    if (!std::isfinite(whole)) {
        if (periods) *periods = 0;
        return lo;
    }
    // Worked in double so that v - r * whole loses less precision before it is rounded to float.
    const float w = static_cast<float>(static_cast<double>(v) - r * whole);
    // Beyond the int range no float time has period precision left anyway.
    if (periods) *periods = saturatingCast<int>(whole);
    return w;
}

const float* Channel::evaluate(float time) {
    if (delegate_) {
        // Keys, behaviours and offsets play no part when a delegate answers.
        delegate_->evaluate(time, result_.data());
        return result_.data();
    }
    if (keys_.empty()) {
        std::fill(result_.begin(), result_.end(), 0.0f);
    } else if (keys_.size() == 1) {
        // A single key holds its values at every time; the pre and post behaviours are not
        // consulted.
        setFromKey(*keys_.front());
    } else {
        evaluateKeys(time);
    }
    return result_.data();
}

void Channel::setFromKey(const Keyframe& key) {
    // A key with fewer values than count_ contributes 0 for the missing components. The current
    // offsets are added, so a key held within an offset period is shifted too.
    for (std::size_t j = 0; j < count_; ++j)
        result_[j] = (j < key.values.size() ? key.values[j] : 0.0f) + offsets_[j];
}

namespace {

float valueOf(const Keyframe& key, std::size_t j) {
    return j < key.values.size() ? key.values[j] : 0.0f;
}

// Hermite basis.
struct Hermite {
    float h1, h2, h3, h4;
    // At u = 0 the weights are 1, 0, 0, 0 and at u = 1 they are 0, 1, 0, 0, so the curve passes
    // through both key values; h3 and h4 weight the outgoing and incoming tangents.
    explicit Hermite(float u) {
        const float u2 = u * u;
        const float u3 = u2 * u;
        h1 = 2.0f * u3 - 3.0f * u2 + 1.0f;
        h2 = 3.0f * u2 - 2.0f * u3;
        h3 = u3 - 2.0f * u2 + u;
        h4 = u3 - u2;
    }
};

float cubic(float x0, float x1, float x2, float x3, float u) {
    const float g = 3.0f * (x1 - x0);
    const float b = 3.0f * (x2 - x1) - g;
    const float a = x3 - x0 - g - b;
    return a * u * u * u + b * u * u + g * u + x0;
}

}  // namespace

void Channel::evaluateKeys(float t) {
    // Cleared on every call, so offsets are non-zero only when the offset behaviour applies at
    // this time.
    std::fill(offsets_.begin(), offsets_.end(), 0.0f);
    if (settleOutsideKeys(t)) return;
    interpolateKeys(t);
}

bool Channel::settleOutsideKeys(float& t) {
    const std::size_t lastIndex = keys_.size() - 1;
    const Keyframe& first = *keys_.front();
    const Keyframe& last = *keys_.back();
    const bool before = t < first.time;
    // A time before the first key is never also counted as after, even when the keys are out of
    // order.
    const bool after = !before && t > last.time;
    if (!before && !after) return false;

    int periods = 0;
    switch (before ? preBehaviour_ : postBehaviour_) {
        case BEHAVIOUR_RESET:
            std::fill(result_.begin(), result_.end(), 0.0f);
            return true;
        case BEHAVIOUR_CONSTANT:
            setFromKey(before ? first : last);
            return true;
        case BEHAVIOUR_REPEAT:
            // Example: keys at 1 and 4 with t = 5.5 give 5.5 - 3 = 2.5.
            t = range(t, first.time, last.time);
            return false;
        case BEHAVIOUR_OSCILLATE:
            // For a time before the keys, an odd negative period gives -1 from %, which is still
            // non-zero, so those times mirror the same way.
            t = range(t, first.time, last.time, &periods);
            // Odd periods run backwards, mirrored inside the keyed range.
            if (periods % 2 != 0) t = last.time + first.time - t;
            return false;
        case BEHAVIOUR_OFFSET:
            t = range(t, first.time, last.time, &periods);
            // Example: with a first value of 0, a last value of 10 and t two periods past the
            // keys, 20 is added to the value found at the wrapped time.
            for (std::size_t j = 0; j < count_; ++j)
                offsets_[j] = static_cast<float>(periods) * (valueOf(last, j) - valueOf(first, j));
            return false;
        case BEHAVIOUR_LINEAR: {
            // Before the keys the first segment is used with its outgoing tangent; after them, the
            // last segment with its incoming one. Example: first key value 2 at time 1, next key
            // at time 3, tangent 4, so slope = 2 and t = 0 gives 2 - 2 = 0.
            const std::size_t a = before ? 0 : lastIndex - 1;
            const std::size_t b = a + 1;
            const Keyframe& end = before ? first : last;
            const float span = keys_[b]->time - keys_[a]->time;
            for (std::size_t j = 0; j < count_; ++j) {
                const float tangent = before ? outgoing(a, b, j) : incoming(a, b, j);
                const float slope = span != 0.0f ? tangent / span : 0.0f;
                result_[j] = valueOf(end, j) + (t - end.time) * slope;
            }
            return true;
        }
        default:
            // Unknown behaviour: before the first key the first interval
            // extends; after the last key the last key holds.
            if (after) setFromKey(last);
            return after;
    }
}

void Channel::interpolateKeys(float t) {
    const std::size_t lastIndex = keys_.size() - 1;
    const Keyframe& last = *keys_.back();
    // A mirrored or out-of-order time may still lie past the last key: hold it
    // rather than walk off the list.
    if (t > last.time) {
        setFromKey(last);
        return;
    }

    std::size_t k0 = 0;
    while (k0 + 1 < lastIndex && t > keys_[k0 + 1]->time) ++k0;
    const std::size_t k1 = k0 + 1;
    const Keyframe& key0 = *keys_[k0];
    const Keyframe& key1 = *keys_[k1];

    if (t == key0.time) {
        setFromKey(key0);
        return;
    }
    // A zero-length segment takes key1's values rather than dividing by zero below.
    if (t == key1.time || key1.time == key0.time) {
        setFromKey(key1);
        return;
    }

    // Example: keys at 2 and 6 with t = 3 give u = 0.25.
    const float u = (t - key0.time) / (key1.time - key0.time);
    for (std::size_t j = 0; j < count_; ++j) result_[j] = segmentValue(k0, k1, u, t, j) + offsets_[j];
}

float Channel::segmentValue(std::size_t k0, std::size_t k1, float u, float t, std::size_t j) const {
    const Keyframe& key0 = *keys_[k0];
    const Keyframe& key1 = *keys_[k1];
    // TCB, Hermite and Bezier share one Hermite blend. They differ only in the tangents, which
    // outgoing and incoming choose by key0's and key1's own shapes. An unknown shape gives 0
    // before the offsets are added.
    switch (key1.shape) {
        case SHAPE_TCB:
        case SHAPE_HERMITE:
        case SHAPE_BEZIER: {
            const Hermite h(u);
            return h.h1 * valueOf(key0, j) + h.h2 * valueOf(key1, j) + h.h3 * outgoing(k0, k1, j) +
                   h.h4 * incoming(k0, k1, j);
        }
        case SHAPE_LINEAR:
            return valueOf(key0, j) + u * (valueOf(key1, j) - valueOf(key0, j));
        case SHAPE_STEPPED:
            return valueOf(key0, j);
        case SHAPE_BEZIER2:
            return bezier2(k0, k1, t, j);
        default:
            return 0.0f;
    }
}

float Channel::outgoing(std::size_t k0, std::size_t k1, std::size_t j) const {
    const Keyframe& a = *keys_[k0];
    const Keyframe& b = *keys_[k1];
    const Keyframe* prev = k0 > 0 ? keys_[k0 - 1].get() : nullptr;
    const float d = valueOf(b, j) - valueOf(a, j);
    // s scales a tangent that spans two intervals down to this segment's share. Example: prev at
    // 0, a at 1, b at 3 gives s = 2 / 3. With no previous key, s is 1.
    const float s = prev ? (b.time - a.time) / (b.time - prev->time) : 1.0f;
    switch (a.shape) {
        case SHAPE_TCB: {
            // With tension, continuity and bias all 0, both weights are 1 and the tangent becomes
            // s times (b - prev), the same as the linear case.
            const float ta = (1.0f - a.tension) * (1.0f + a.continuity) * (1.0f + a.bias);
            const float tb = (1.0f - a.tension) * (1.0f - a.continuity) * (1.0f - a.bias);
            return prev ? s * (ta * (valueOf(a, j) - valueOf(*prev, j)) + tb * d) : tb * d;
        }
        case SHAPE_LINEAR:
            return prev ? s * ((valueOf(a, j) - valueOf(*prev, j)) + d) : d;
        case SHAPE_HERMITE:
        case SHAPE_BEZIER:
            return prev ? a.params[1] * s : a.params[1];
        case SHAPE_BEZIER2: {
            const float out = a.params[3] * (b.time - a.time);
            // The handle's value offset is divided by its time offset and scaled to the segment
            // length. A time offset within 0.00001 of zero is multiplied by 100000 instead of
            // being divided by.
            return std::fabs(a.params[2]) > 0.00001f ? out / a.params[2] : out * 100000.0f;
        }
        default:
            return 0.0f;
    }
}

float Channel::incoming(std::size_t k0, std::size_t k1, std::size_t j) const {
    const Keyframe& a = *keys_[k0];
    const Keyframe& b = *keys_[k1];
    const Keyframe* next = k1 + 1 < keys_.size() ? keys_[k1 + 1].get() : nullptr;
    const float d = valueOf(b, j) - valueOf(a, j);
    // The mirror of outgoing, for the tangent arriving at k1: next takes the place of prev, and
    // key1's shape decides.
    const float s = next ? (b.time - a.time) / (next->time - a.time) : 1.0f;
    switch (b.shape) {
        case SHAPE_TCB: {
            const float ta = (1.0f - b.tension) * (1.0f - b.continuity) * (1.0f + b.bias);
            const float tb = (1.0f - b.tension) * (1.0f + b.continuity) * (1.0f - b.bias);
            return next ? s * (tb * (valueOf(*next, j) - valueOf(b, j)) + ta * d) : ta * d;
        }
        case SHAPE_LINEAR:
            return next ? s * ((valueOf(*next, j) - valueOf(b, j)) + d) : d;
        case SHAPE_HERMITE:
        case SHAPE_BEZIER:
            return next ? b.params[0] * s : b.params[0];
        case SHAPE_BEZIER2: {
            const float in = b.params[1] * (b.time - a.time);
            return std::fabs(b.params[0]) > 0.00001f ? in / b.params[0] : in * 100000.0f;
        }
        default:
            return 0.0f;
    }
}

float Channel::bezier2(std::size_t k0, std::size_t k1, float t, std::size_t j) const {
    const Keyframe& a = *keys_[k0];
    const Keyframe& b = *keys_[k1];
    // The time control points come from the BEZIER2 outgoing handle of key a, or else a point a
    // third of the way along the segment. Key b's incoming handle supplies the second point from
    // params[0].
    const float x1 = a.shape == SHAPE_BEZIER2 ? a.time + a.params[2]
                                              : a.time + (b.time - a.time) * 0.33333334f;
    const float x2 = b.time + b.params[0];

    // Bisection for the curve parameter whose time is t; it stops once the
    // interval no longer shrinks, so it ends even when t is out of reach.
    float lower = 0.0f;
    float upper = 1.0f;
    float u = 0.5f;
    // The step limit caps the search at 64 halvings.
    for (int step = 0; step < 64; ++step) {
        u = lower + (upper - lower) * 0.5f;
        const float x = cubic(a.time, x1, x2, b.time, u);
        if (std::fabs(t - x) <= 0.0001f) break;
        if (t < x)
            upper = u;
        else
            lower = u;
        if (upper - lower <= 0.0f) break;
    }

    // The value control points use the same handles' value offsets at the parameter u found for
    // time t, so time and value share one curve parameter.
    const float y1 = a.shape == SHAPE_BEZIER2 ? valueOf(a, j) + a.params[3]
                                              : valueOf(a, j) + a.params[1] * 0.33333334f;
    const float y2 = valueOf(b, j) + b.params[1];
    return cubic(valueOf(a, j), y1, y2, valueOf(b, j), u);
}

}  // namespace kelmar
