/*
 * Implements the Vec3 and Vec4 arithmetic declared in Vector.h; normalisation and length build on
 * the dot product.
 */
#include "platform/math/Vector.h"

#include <cmath>

namespace kelmar {

float vec3Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec3 vec3Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float vec3LengthSq(const Vec3& v) { return vec3Dot(v, v); }

float vec3Length(const Vec3& v) { return std::sqrt(vec3LengthSq(v)); }

Vec3 vec3Normalize(const Vec3& v) {
    float length = vec3Length(v);
    // Returning the zero vector avoids dividing by zero, so callers get zero axes instead of NaNs.
    if (length == 0.0f) return {};
    return v * (1.0f / length);
}

Vec3 vec3Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }

float vec4Dot(const Vec4& a, const Vec4& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

}  // namespace kelmar
