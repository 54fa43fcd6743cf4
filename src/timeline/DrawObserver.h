#pragma once
// Told around every effect instance the timeline draws, so that a caller can
// time each effect (the timedemo) without the timeline knowing of clocks.

namespace kelmar {

class EffectInstance;

class DrawObserver {
public:
    virtual ~DrawObserver() = default;
    virtual void beforeDraw(const EffectInstance& instance) = 0;
    virtual void afterDraw(const EffectInstance& instance) = 0;
};

}  // namespace kelmar
