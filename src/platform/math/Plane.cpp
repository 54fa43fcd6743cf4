/*
 * Builds and evaluates planes kept as a, b, c, d coefficients. planeFromPoints derives a unit
 * normal and hands it to planeFromPointNormal, which solves for d so that the point lies on the
 * plane.
 */
#include "platform/math/Plane.h"

#include <cmath>

namespace kelmar {

Plane planeNormalize(const Plane& p) {
    float length = std::sqrt(p.a * p.a + p.b * p.b + p.c * p.c);
    if (length == 0.0f) return p;
    float inv = 1.0f / length;
    return {p.a * inv, p.b * inv, p.c * inv, p.d * inv};
}

float planeDotCoord(const Plane& p, const Vec3& v) { return p.a * v.x + p.b * v.y + p.c * v.z + p.d; }

float planeDotNormal(const Plane& p, const Vec3& v) { return p.a * v.x + p.b * v.y + p.c * v.z; }

Plane planeFromPointNormal(const Vec3& point, const Vec3& normal) {
    return {normal.x, normal.y, normal.z, -vec3Dot(point, normal)};
}

// Collinear points give a zero cross product, hence the all-zero plane.
Plane planeFromPoints(const Vec3& p0, const Vec3& p1, const Vec3& p2) {
    return planeFromPointNormal(p0, vec3Normalize(vec3Cross(p1 - p0, p2 - p0)));
}

}  // namespace kelmar
