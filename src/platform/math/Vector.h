#pragma once
// Two-, three- and four-component float vectors with the D3DX conventions:
// row vectors, left-handed coordinates.

namespace kelmar {

struct Vec2 {
    float x = 0.0f, y = 0.0f;
};

struct Vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;

    Vec3& operator+=(const Vec3& o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(const Vec3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
};

struct Vec4 {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
};

inline Vec3 operator+(Vec3 a, const Vec3& b) { return a += b; }
inline Vec3 operator-(Vec3 a, const Vec3& b) { return a -= b; }
inline Vec3 operator*(Vec3 a, float s) { return a *= s; }
inline Vec3 operator*(float s, Vec3 a) { return a *= s; }
inline Vec3 operator-(const Vec3& a) { return {-a.x, -a.y, -a.z}; }

float vec3Dot(const Vec3& a, const Vec3& b);
Vec3 vec3Cross(const Vec3& a, const Vec3& b);
float vec3Length(const Vec3& v);
float vec3LengthSq(const Vec3& v);
// The unit vector along v; the zero vector stays zero.
Vec3 vec3Normalize(const Vec3& v);
Vec3 vec3Lerp(const Vec3& a, const Vec3& b, float t);

float vec4Dot(const Vec4& a, const Vec4& b);

}  // namespace kelmar
