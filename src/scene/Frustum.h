#pragma once
// The view volume as six inward-facing planes, for culling bounding spheres.

#include "base/RefObject.h"
#include "platform/math/Matrix.h"
#include "platform/math/Plane.h"

namespace kelmar::gpu {
class Device;
}

namespace kelmar {

class Frustum : public RefObject {
public:
    // From the device's current view and projection.
    void build(const gpu::Device& device);
    // From view x projection: the planes are column 4 of the matrix minus and
    // plus columns 1, 2 and 3 (right, left, bottom, top, far, near), each
    // normalised.
    void build(const Matrix& viewProjection);
    // True when the sphere reaches inside every plane (distance > -radius).
    bool containsSphere(const Vec3& centre, float radius) const;
    const Plane& plane(int index) const { return planes_[index]; }

private:
    Plane planes_[6];
};

}  // namespace kelmar
