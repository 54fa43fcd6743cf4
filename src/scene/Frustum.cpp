/*
 * Takes the six clip planes from the combined view-projection matrix and tests bounding spheres
 * against them. build has to run again after the view or projection changes, before containsSphere
 * uses the planes.
 */
#include "scene/Frustum.h"

#include "platform/gpu/Device.h"

namespace kelmar {

void Frustum::build(const gpu::Device& device) {
    build(device.getTransform(gpu::TransformType::View) *
          device.getTransform(gpu::TransformType::Projection));
}

void Frustum::build(const Matrix& m) {
    // Column c of the matrix, read as a plane's four coefficients.
    auto column = [&](int c) { return Plane{m.m[0][c], m.m[1][c], m.m[2][c], m.m[3][c]}; };
    const Plane c1 = column(0), c2 = column(1), c3 = column(2), c4 = column(3);
    auto combine = [](const Plane& a, const Plane& b, float sign) {
        return planeNormalize({a.a + sign * b.a, a.b + sign * b.b, a.c + sign * b.c, a.d + sign * b.d});
    };
    planes_[0] = combine(c4, c1, -1);
    planes_[1] = combine(c4, c1, +1);
    planes_[2] = combine(c4, c2, +1);
    planes_[3] = combine(c4, c2, -1);
    planes_[4] = combine(c4, c3, -1);
    planes_[5] = combine(c4, c3, +1);
}

bool Frustum::containsSphere(const Vec3& centre, float radius) const {
    for (const Plane& p : planes_)
        if (!(planeDotCoord(p, centre) > -radius)) return false;
    return true;
}

}  // namespace kelmar
