#pragma once
// Rotation quaternions (x, y, z, w) with the D3DX conventions: the quaternion
// of a turn by `angle` about unit axis n is (n sin(angle/2), cos(angle/2)),
// and its matrix turns row vectors the way matrixRotationAxis(n, angle) does.

#include "platform/math/Matrix.h"
#include "platform/math/Vector.h"

namespace kelmar {

struct Quaternion {
    float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
};

Quaternion quaternionIdentity();
float quaternionDot(const Quaternion& a, const Quaternion& b);
float quaternionLength(const Quaternion& q);
Quaternion quaternionNormalize(const Quaternion& q);
Quaternion quaternionConjugate(const Quaternion& q);
// Conjugate divided by the squared length.
Quaternion quaternionInverse(const Quaternion& q);
// The rotation a followed by the rotation b (the Hamilton product b a), so
// that matrixRotationQuaternion(quaternionMultiply(a, b)) equals
// matrixRotationQuaternion(a) x matrixRotationQuaternion(b).
Quaternion quaternionMultiply(const Quaternion& a, const Quaternion& b);

// The turn by `angle` radians about `axis` (normalised here).
Quaternion quaternionRotationAxis(const Vec3& axis, float angle);
// The rotation part of a matrix (upper 3x3, assumed orthonormal).
Quaternion quaternionRotationMatrix(const Matrix& m);
// Roll about z, then pitch about x, then yaw about y.
Quaternion quaternionRotationYawPitchRoll(float yaw, float pitch, float roll);
// The axis (not normalised) and angle of a unit quaternion.
void quaternionToAxisAngle(const Quaternion& q, Vec3* axis, float* angle);

// Logarithm of a unit quaternion: (n theta, 0) for q = (n sin theta, cos theta).
Quaternion quaternionLn(const Quaternion& q);
// Exponential of a pure quaternion (v, 0): (v/|v| sin|v|, cos|v|); w is ignored.
Quaternion quaternionExp(const Quaternion& q);
// Spherical interpolation along the shorter arc (b is negated when a . b < 0).
Quaternion quaternionSlerp(const Quaternion& a, const Quaternion& b, float t);
// Spherical quadrangle interpolation from q1 to q4 with control quaternions
// q2 and q3: slerp(slerp(q1, q4, t), slerp(q2, q3, t), 2t(1 - t)).
Quaternion quaternionSquad(const Quaternion& q1, const Quaternion& q2, const Quaternion& q3,
                           const Quaternion& q4, float t);

}  // namespace kelmar
