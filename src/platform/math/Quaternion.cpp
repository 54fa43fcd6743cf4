/*
 * Implements the rotation quaternions declared in Quaternion.h: construction from axes, matrices
 * and angles, products, logarithm and exponential, and spherical interpolation. Products follow
 * the rotation-order convention of the matrices, so chaining quaternions matches chaining their
 * matrices. Functions whose formula would divide by zero test for a zero or tiny length first and
 * return a fixed value instead. quaternionSquad is built entirely from three quaternionSlerp
 * calls.
 */
#include "platform/math/Quaternion.h"

#include <cmath>

namespace kelmar {

namespace {

Quaternion scaled(const Quaternion& q, float s) { return {q.x * s, q.y * s, q.z * s, q.w * s}; }

Quaternion sum(const Quaternion& a, const Quaternion& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

// Below this the vector part is treated as zero (no axis to divide by).
constexpr float kTinyVector = 1e-8f;

}  // namespace

Quaternion quaternionIdentity() { return {0, 0, 0, 1}; }

float quaternionDot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

float quaternionLength(const Quaternion& q) { return std::sqrt(quaternionDot(q, q)); }

Quaternion quaternionNormalize(const Quaternion& q) {
    float length = quaternionLength(q);
    // A zero quaternion comes back as all zeros, not as the identity.
    if (length == 0.0f) return {0, 0, 0, 0};
    return scaled(q, 1.0f / length);
}

Quaternion quaternionConjugate(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }

// For a unit quaternion normSq is 1 and this equals the conjugate; zero input yields all zeros.
Quaternion quaternionInverse(const Quaternion& q) {
    float normSq = quaternionDot(q, q);
    if (normSq == 0.0f) return {0, 0, 0, 0};
    return scaled(quaternionConjugate(q), 1.0f / normSq);
}

Quaternion quaternionMultiply(const Quaternion& a, const Quaternion& b) {
    // Hamilton product b a: w = bw aw - bv.av, v = bw av + aw bv + bv x av.
    return {b.w * a.x + a.w * b.x + b.y * a.z - b.z * a.y,
            b.w * a.y + a.w * b.y + b.z * a.x - b.x * a.z,
            b.w * a.z + a.w * b.z + b.x * a.y - b.y * a.x,
            b.w * a.w - b.x * a.x - b.y * a.y - b.z * a.z};
}

// Half angles: a turn of pi about y gives (0, 1, 0, 0).
Quaternion quaternionRotationAxis(const Vec3& axis, float angle) {
    Vec3 n = vec3Normalize(axis);
    float s = std::sin(angle * 0.5f);
    return {n.x * s, n.y * s, n.z * s, std::cos(angle * 0.5f)};
}

// Each branch takes the square root of the largest of 4w^2, 4x^2, 4y^2, 4z^2 and divides the
// off-diagonal sums or differences by it. Example: the identity matrix has trace 3, s = 4, and
// gives (0, 0, 0, 1).
Quaternion quaternionRotationMatrix(const Matrix& m) {
    // Pick the largest of w, x, y, z first so the division is well conditioned.
    float trace = m._11 + m._22 + m._33;
    Quaternion q;
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;  // 4w
        q = {(m._23 - m._32) / s, (m._31 - m._13) / s, (m._12 - m._21) / s, 0.25f * s};
    } else if (m._11 >= m._22 && m._11 >= m._33) {
        float s = std::sqrt(1.0f + m._11 - m._22 - m._33) * 2.0f;  // 4x
        q = {0.25f * s, (m._12 + m._21) / s, (m._13 + m._31) / s, (m._23 - m._32) / s};
    } else if (m._22 >= m._33) {
        float s = std::sqrt(1.0f + m._22 - m._11 - m._33) * 2.0f;  // 4y
        q = {(m._12 + m._21) / s, 0.25f * s, (m._23 + m._32) / s, (m._31 - m._13) / s};
    } else {
        float s = std::sqrt(1.0f + m._33 - m._11 - m._22) * 2.0f;  // 4z
        q = {(m._13 + m._31) / s, (m._23 + m._32) / s, 0.25f * s, (m._12 - m._21) / s};
    }
    return q;
}

Quaternion quaternionRotationYawPitchRoll(float yaw, float pitch, float roll) {
    Quaternion qRoll = quaternionRotationAxis({0, 0, 1}, roll);
    Quaternion qPitch = quaternionRotationAxis({1, 0, 0}, pitch);
    Quaternion qYaw = quaternionRotationAxis({0, 1, 0}, yaw);
    // quaternionMultiply applies its left argument first, so roll acts first, then pitch, then
    // yaw, as in matrixRotationYawPitchRoll.
    return quaternionMultiply(quaternionMultiply(qRoll, qPitch), qYaw);
}

void quaternionToAxisAngle(const Quaternion& q, Vec3* axis, float* angle) {
    if (axis) *axis = {q.x, q.y, q.z};
    // Clamping keeps acos inside its domain when w drifts just past 1 through rounding; the
    // identity gives angle 0 and a zero axis.
    if (angle) *angle = 2.0f * std::acos(std::fmax(-1.0f, std::fmin(1.0f, q.w)));
}

Quaternion quaternionLn(const Quaternion& q) {
    float r = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    // With r below the threshold the vector part is returned unscaled, which avoids dividing by r.
    if (r < kTinyVector) return {q.x, q.y, q.z, 0};
    float s = std::atan2(r, q.w) / r;
    return {q.x * s, q.y * s, q.z * s, 0};
}

Quaternion quaternionExp(const Quaternion& q) {
    float theta = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    // sin(theta) / theta tends to 1, so a tiny vector part is kept unscaled.
    if (theta < kTinyVector) return {q.x, q.y, q.z, std::cos(theta)};
    float s = std::sin(theta) / theta;
    return {q.x * s, q.y * s, q.z * s, std::cos(theta)};
}

Quaternion quaternionSlerp(const Quaternion& a, const Quaternion& b, float t) {
    float cosTheta = quaternionDot(a, b);
    float sign = 1.0f;
    // q and -q are the same rotation; flipping b's sign when the dot is negative makes the path
    // take the shorter arc.
    if (cosTheta < 0.0f) {
        sign = -1.0f;
        cosTheta = -cosTheta;
    }
    float wa = 1.0f - t, wb = t;
    // Nearly parallel: the arc is a line to float precision.
    if (1.0f - cosTheta > 1e-5f) {
        float theta = std::acos(cosTheta);
        float invSin = 1.0f / std::sin(theta);
        // Example: a = identity and b = a quarter turn about z give theta = pi/4; at t = 0.5 both
        // weights are 0.5412, yielding (0, 0, 0.3827, 0.9239), an eighth turn.
        wa = std::sin(wa * theta) * invSin;
        wb = std::sin(wb * theta) * invSin;
    }
    return sum(scaled(a, wa), scaled(b, sign * wb));
}

Quaternion quaternionSquad(const Quaternion& q1, const Quaternion& q2, const Quaternion& q3,
                           const Quaternion& q4, float t) {
    return quaternionSlerp(quaternionSlerp(q1, q4, t), quaternionSlerp(q2, q3, t),
                           2.0f * t * (1.0f - t));
}

}  // namespace kelmar
