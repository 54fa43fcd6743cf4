#pragma once
// "fadescreen": blends a keyframed colour over the whole screen by its
// alpha, for fades to and from a colour.

#include "base/RefObject.h"
#include "timeline/EffectType.h"

namespace kelmar {

Ref<EffectType> createFadeScreenType(Engine& engine);

}  // namespace kelmar
