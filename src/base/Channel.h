#pragma once
// A vector-valued keyframed curve with LightWave envelope semantics: the
// shapes of Keyframe, and behaviours before the first and after the last key.
// Script properties and the motion of scene objects are both driven by it.

#include <cstdint>
#include <vector>

#include "base/Keyframe.h"
#include "base/RefObject.h"

namespace kelmar {

// What happens outside the keyed range.
enum CurveBehaviour : std::int32_t {
    BEHAVIOUR_RESET = 0,      // every component is 0
    BEHAVIOUR_CONSTANT = 1,   // the first (before) or last (after) key's values
    BEHAVIOUR_REPEAT = 2,     // time wrapped into the keyed range
    BEHAVIOUR_OSCILLATE = 3,  // wrapped; odd periods run backwards
    BEHAVIOUR_OFFSET = 4,     // wrapped; each period adds (last - first)
    BEHAVIOUR_LINEAR = 5,     // continues along the end key's tangent
};

// An external curve that answers four values at a time (rotation tracks).
class ChannelDelegate : public RefObject {
public:
    virtual void evaluate(float time, float out[4]) = 0;
};

class Channel : public RefObject {
public:
    explicit Channel(std::uint32_t componentCount);
    explicit Channel(Ref<ChannelDelegate> delegate);

    // 4 when a delegate answers, else the count given at creation.
    std::uint32_t componentCount() const;

    // Appends a key (no sorting: keys are expected in ascending time).
    // A missing key is refused.
    bool addKey(Ref<Keyframe> key);
    std::size_t keyCount() const { return keys_.size(); }
    Keyframe* key(std::size_t index) const { return keys_[index].get(); }

    void setPreBehaviour(std::int32_t behaviour) { preBehaviour_ = behaviour; }
    void setPostBehaviour(std::int32_t behaviour) { postBehaviour_ = behaviour; }
    std::int32_t preBehaviour() const { return preBehaviour_; }
    std::int32_t postBehaviour() const { return postBehaviour_; }

    // Values at `time`, componentCount() floats, valid until the next call.
    const float* evaluate(float time);

private:
    void evaluateKeys(float t);
    // Outside the keyed range the pre or post behaviour either gives the
    // result (true) or maps t into the range, with offsets for the offset
    // behaviour (false).
    bool settleOutsideKeys(float& t);
    // The result at t between the keys, plus the offsets.
    void interpolateKeys(float t);
    // Component j at fraction u (time t) of the segment from key k0 to k1,
    // shaped by k1.
    float segmentValue(std::size_t k0, std::size_t k1, float u, float t, std::size_t j) const;
    void setFromKey(const Keyframe& key);
    float outgoing(std::size_t k0, std::size_t k1, std::size_t j) const;
    float incoming(std::size_t k0, std::size_t k1, std::size_t j) const;
    float bezier2(std::size_t k0, std::size_t k1, float t, std::size_t j) const;

    Ref<ChannelDelegate> delegate_;
    std::uint32_t count_;
    std::vector<float> result_;
    std::vector<float> offsets_;
    std::int32_t preBehaviour_ = BEHAVIOUR_RESET;
    std::int32_t postBehaviour_ = BEHAVIOUR_CONSTANT;
    std::vector<Ref<Keyframe>> keys_;
};

// Wraps v into the keyed range [lo, hi); `periods` receives how many whole
// periods v lay beyond it (negative before lo). An empty range gives lo.
float range(float v, float lo, float hi, int* periods = nullptr);

}  // namespace kelmar
