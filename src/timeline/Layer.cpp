/*
 * Draws each instance active at the clock, in layer order, with the observer's beforeDraw and
 * afterDraw around its renderFrame.
 */
#include "timeline/Layer.h"

namespace kelmar {

void Layer::renderActive(float clock, float delta, DrawObserver* observer) {
    forEachActive(clock, [&](EffectInstance& instance) {
        if (observer) observer->beforeDraw(instance);
        instance.renderFrame(delta);
        if (observer) observer->afterDraw(instance);
    });
}

}  // namespace kelmar
