#pragma once
// "clearscreen": clears the target (and on request depth and stencil) to a
// keyframed colour wherever it stands in the frame's layer order.

#include "base/RefObject.h"
#include "timeline/EffectType.h"

namespace kelmar {

Ref<EffectType> createClearScreenType(Engine& engine);

}  // namespace kelmar
