#pragma once
// A rectangle drawn on the virtual 640 x 480 screen (x right, y up), textured
// or plain, turned and scaled about its centre. Members left out keep their
// defaults: the whole screen, the whole texture, upright, unit size, opaque
// white. Written with designated initialisers:
//   graphics.drawQuad(picture, {.destination = {62, 223, 574, 230},
//                               .color = ColorF::fromRgba(0.25f, 0.25f, 0.25f, 1),
//                               .blend = QuadBlend::Add});

#include "gfx/BlendState.h"
#include "gfx/ColorF.h"
#include "platform/math/Vector.h"

namespace kelmar {

// How a 2D draw meets what is already there (the colour's alpha is the
// source's alpha).
using QuadBlend = BlendMode;

// Two corners: (x1, y1) and (x2, y2).
struct QuadCorners {
    float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
};

struct ScreenQuad {
    // On the virtual screen, in its units.
    QuadCorners destination{0.0f, 0.0f, 640.0f, 480.0f};
    // Texture coordinates; (x1, y1) lands at the destination's top-left.
    QuadCorners textureWindow{0.0f, 0.0f, 1.0f, 1.0f};
    // Radians about x, then y, then z.
    Vec3 rotation{0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f, 1.0f, 1.0f};
    // Modulates the texture (or is the colour, without one).
    ColorF color{1.0f, 1.0f, 1.0f, 1.0f};
    QuadBlend blend = QuadBlend::Opaque;
};

}  // namespace kelmar
