#pragma once
// Where the picture is seen from, as one value the graphics object applies
// in one call (Graphics::setCamera): a left-handed look from `eye` at
// `target` with `up`, through a perspective of vertical field of view
// `fov` (radians), `aspect` (width / height) and the near and far planes.

#include "platform/math/Vector.h"

namespace kelmar {

struct Camera {
    Vec3 eye;
    Vec3 target;
    Vec3 up{0.0f, 1.0f, 0.0f};
    float fov = 0.0f;
    float aspect = 1.0f;
    float nearPlane = 0.0f;
    float farPlane = 1.0f;
};

}  // namespace kelmar
