#pragma once
// Planes a x + b y + c z + d = 0; for a normalised plane, planeDotCoord is
// the signed distance of a point (positive on the side the normal faces).

#include "platform/math/Vector.h"

namespace kelmar {

struct Plane {
    float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
};

// Divides all four coefficients by the length of (a, b, c); a plane without
// a normal comes back as it was.
Plane planeNormalize(const Plane& p);
// a x + b y + c z + d.
float planeDotCoord(const Plane& p, const Vec3& v);
// a x + b y + c z.
float planeDotNormal(const Plane& p, const Vec3& v);
Plane planeFromPointNormal(const Vec3& point, const Vec3& normal);
// The plane through three points, its normal (p1 - p0) x (p2 - p0) normalised.
Plane planeFromPoints(const Vec3& p0, const Vec3& p1, const Vec3& p2);

}  // namespace kelmar
