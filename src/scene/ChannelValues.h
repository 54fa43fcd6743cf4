#pragma once
// Reading animated values of scene objects from their channels: each helper
// leaves the value alone when there is no channel.

#include "base/Channel.h"
#include "gfx/ColorF.h"
#include "platform/math/Vector.h"

namespace kelmar {

// The first value of the channel.
void animateScalar(Channel* channel, float time, float& value);
// The first three values.
void animateVector(Channel* channel, float time, Vec3& value);
// Colour channels hold red, green, blue and maybe alpha; with three
// components alpha becomes 1.
void animateColour(Channel* channel, float time, ColorF& colour);

}  // namespace kelmar
