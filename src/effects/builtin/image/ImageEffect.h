#pragma once
// "image": one picture drawn as a screen quad with a keyframed rectangle,
// texture window, rotation, scale, colour and one of four blend modes.

#include "base/RefObject.h"
#include "timeline/EffectType.h"

namespace kelmar {

Ref<EffectType> createImageType(Engine& engine);

}  // namespace kelmar
