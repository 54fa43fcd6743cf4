/*
 * Builds, combines, inverts and applies the row-vector 4x4 matrices declared in Matrix.h. Each
 * constructor writes its matrix out element by element, so translations land in the fourth row and
 * the rotation terms sit where a row vector v x M needs them. The determinant and the inverse
 * share one cofactor pass done in double, and only the final values are narrowed to float.
 * matrixTransformation and matrixRotationYawPitchRoll chain simpler matrices with operator*, whose
 * left operand is applied first.
 */
#include "platform/math/Matrix.h"

#include <cmath>

#include "platform/math/Quaternion.h"

namespace kelmar {

Matrix matrixIdentity() {
    return Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

// Compares exactly, with no tolerance, so a product such as R x R^-1 that carries rounding error
// is not reported as identity.
bool matrixIsIdentity(const Matrix& m) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            if (m.m[r][c] != (r == c ? 1.0f : 0.0f)) return false;
    return true;
}

// Element (r, c) is row r of a dotted with column c of b; the result is built in a separate local,
// so a and b may be the same matrix.
Matrix matrixMultiply(const Matrix& a, const Matrix& b) {
    Matrix out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] +
                          a.m[r][2] * b.m[2][c] + a.m[r][3] * b.m[3][c];
    return out;
}

Matrix matrixTranspose(const Matrix& m) {
    Matrix out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.m[r][c] = m.m[c][r];
    return out;
}

namespace {

// Cofactor matrix by 2x2 sub-determinants of the top and bottom row pairs,
// in double so that near-singular view matrices keep their precision.
struct Cofactors {
    double c[4][4];
    double det;
};

// Works on a double copy of src; the twelve 2x2 minors below are each reused by several cofactors
// and by the determinant, instead of expanding sixteen 3x3 minors separately.
Cofactors cofactors(const Matrix& src) {
    double a[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) a[r][c] = src.m[r][c];

    // 2x2 determinants of rows 0-1 (s) and rows 2-3 (t) for column pairs.
    double s0 = a[0][0] * a[1][1] - a[1][0] * a[0][1];
    double s1 = a[0][0] * a[1][2] - a[1][0] * a[0][2];
    double s2 = a[0][0] * a[1][3] - a[1][0] * a[0][3];
    double s3 = a[0][1] * a[1][2] - a[1][1] * a[0][2];
    double s4 = a[0][1] * a[1][3] - a[1][1] * a[0][3];
    double s5 = a[0][2] * a[1][3] - a[1][2] * a[0][3];
    double t5 = a[2][2] * a[3][3] - a[3][2] * a[2][3];
    double t4 = a[2][1] * a[3][3] - a[3][1] * a[2][3];
    double t3 = a[2][1] * a[3][2] - a[3][1] * a[2][2];
    double t2 = a[2][0] * a[3][3] - a[3][0] * a[2][3];
    double t1 = a[2][0] * a[3][2] - a[3][0] * a[2][2];
    double t0 = a[2][0] * a[3][1] - a[3][0] * a[2][1];

    Cofactors out;
    // Laplace expansion over rows 0-1: each top-row minor times the complementary bottom-row
    // minor, signed. For the identity only s0 and t5 are non-zero, so det = 1 x 1 = 1.
    out.det = s0 * t5 - s1 * t4 + s2 * t3 + s3 * t2 - s4 * t1 + s5 * t0;
    // Adjugate (transposed cofactors), row by row.
    out.c[0][0] = a[1][1] * t5 - a[1][2] * t4 + a[1][3] * t3;
    out.c[0][1] = -a[0][1] * t5 + a[0][2] * t4 - a[0][3] * t3;
    // Columns 2 and 3 of the adjugate pair the top-row minors s with rows 3 and 2, just as columns
    // 0 and 1 pair the bottom-row minors t with rows 1 and 0.
    out.c[0][2] = a[3][1] * s5 - a[3][2] * s4 + a[3][3] * s3;
    out.c[0][3] = -a[2][1] * s5 + a[2][2] * s4 - a[2][3] * s3;
    out.c[1][0] = -a[1][0] * t5 + a[1][2] * t2 - a[1][3] * t1;
    out.c[1][1] = a[0][0] * t5 - a[0][2] * t2 + a[0][3] * t1;
    out.c[1][2] = -a[3][0] * s5 + a[3][2] * s2 - a[3][3] * s1;
    out.c[1][3] = a[2][0] * s5 - a[2][2] * s2 + a[2][3] * s1;
    out.c[2][0] = a[1][0] * t4 - a[1][1] * t2 + a[1][3] * t0;
    out.c[2][1] = -a[0][0] * t4 + a[0][1] * t2 - a[0][3] * t0;
    out.c[2][2] = a[3][0] * s4 - a[3][1] * s2 + a[3][3] * s0;
    out.c[2][3] = -a[2][0] * s4 + a[2][1] * s2 - a[2][3] * s0;
    out.c[3][0] = -a[1][0] * t3 + a[1][1] * t1 - a[1][2] * t0;
    out.c[3][1] = a[0][0] * t3 - a[0][1] * t1 + a[0][2] * t0;
    out.c[3][2] = -a[3][0] * s3 + a[3][1] * s1 - a[3][2] * s0;
    out.c[3][3] = a[2][0] * s3 - a[2][1] * s1 + a[2][2] * s0;
    return out;
}

}  // namespace

// The determinant is computed in double and only narrowed here.
float matrixDeterminant(const Matrix& m) { return static_cast<float>(cofactors(m).det); }

// The determinant is written before the singularity test, so the caller receives it even when
// false comes back. Only an exact zero or a non-finite determinant is refused; a tiny one is
// inverted. Example: matrixScaling(2, 2, 2) has det 8 and c[0][0] = 4, giving 0.5 on the diagonal.
bool matrixInverse(const Matrix& m, Matrix* out, float* determinant) {
    Cofactors cf = cofactors(m);
    if (determinant) *determinant = static_cast<float>(cf.det);
    if (cf.det == 0.0 || !std::isfinite(cf.det)) return false;
    double inv = 1.0 / cf.det;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out->m[r][c] = static_cast<float>(cf.c[r][c] * inv);
    return true;
}

Matrix matrixScaling(float sx, float sy, float sz) {
    return Matrix(sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, sz, 0, 0, 0, 0, 1);
}

// Under row vectors the offset must sit in the fourth row: (1, 2, 3, 1) x matrixTranslation(10, 0,
// 0) = (11, 2, 3, 1).
Matrix matrixTranslation(float x, float y, float z) {
    return Matrix(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1);
}

Matrix matrixRotationX(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    return Matrix(1, 0, 0, 0, 0, c, s, 0, 0, -s, c, 0, 0, 0, 0, 1);
}

// At angle pi/2 RotationY takes +z to +x, and RotationZ takes +x to +y.
Matrix matrixRotationY(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    return Matrix(c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1);
}

Matrix matrixRotationZ(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    return Matrix(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

// Normalising makes a scaled axis give the same matrix; a zero axis normalises to zero, which
// leaves only c on the diagonal.
Matrix matrixRotationAxis(const Vec3& axis, float angle) {
    Vec3 n = vec3Normalize(axis);
    float c = std::cos(angle), s = std::sin(angle), k = 1.0f - c;
    return Matrix(k * n.x * n.x + c, k * n.x * n.y + s * n.z, k * n.x * n.z - s * n.y, 0,
                  k * n.x * n.y - s * n.z, k * n.y * n.y + c, k * n.y * n.z + s * n.x, 0,
                  k * n.x * n.z + s * n.y, k * n.y * n.z - s * n.x, k * n.z * n.z + c, 0,
                  0, 0, 0, 1);
}

Matrix matrixRotationQuaternion(const Quaternion& q) {
    float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    return Matrix(1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy), 0,
                  2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx), 0,
                  2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy), 0,
                  0, 0, 0, 1);
}

// With row vectors the leftmost factor acts first, so roll is applied before pitch and yaw.
Matrix matrixRotationYawPitchRoll(float yaw, float pitch, float roll) {
    return matrixRotationZ(roll) * matrixRotationX(pitch) * matrixRotationY(yaw);
}

Matrix matrixRotationEuler(float x, float y, float z) {
    // The product of the three rotations, multiplied out once.
    const float cx = std::cos(x), sx = std::sin(x);
    const float cy = std::cos(y), sy = std::sin(y);
    const float cz = std::cos(z), sz = std::sin(z);
    return Matrix(cy * cz, cy * sz, -sy, 0,
                  sx * sy * cz - cx * sz, cx * cz + sx * sy * sz, sx * cy, 0,
                  cx * sy * cz + sx * sz, cx * sy * sz - sx * cz, cx * cy, 0,
                  0, 0, 0, 1);
}

// A centre or orientation is read only when its own step is present; with all three main arguments
// null the result is the identity.
Matrix matrixTransformation(const Vec3* scalingCenter, const Quaternion* scalingRotation,
                            const Vec3* scaling, const Vec3* rotationCenter,
                            const Quaternion* rotation, const Vec3* translation) {
    Matrix out = matrixIdentity();
    if (scaling) {
        Vec3 sc = scalingCenter ? *scalingCenter : Vec3{};
        Matrix orient = scalingRotation ? matrixRotationQuaternion(*scalingRotation)
                                        : matrixIdentity();
        // For the rotation of a unit quaternion the transpose equals the inverse, so orient's
        // transpose undoes the scaling orientation after the scale.
        out = matrixTranslation(-sc.x, -sc.y, -sc.z) * matrixTranspose(orient) *
              matrixScaling(scaling->x, scaling->y, scaling->z) * orient *
              matrixTranslation(sc.x, sc.y, sc.z);
    }
    if (rotation) {
        Vec3 rc = rotationCenter ? *rotationCenter : Vec3{};
        out = out * matrixTranslation(-rc.x, -rc.y, -rc.z) * matrixRotationQuaternion(*rotation) *
              matrixTranslation(rc.x, rc.y, rc.z);
    }
    if (translation) out = out * matrixTranslation(translation->x, translation->y, translation->z);
    return out;
}

// Example: eye (0, 0, -5), at the origin, up (0, 1, 0) gives the axes x, y, z unchanged and fourth
// row (0, 0, 5), so the eye maps to the origin and the target to depth 5. If up is parallel to the
// view direction, the cross product and thus the x axis come out zero.
Matrix matrixLookAtLH(const Vec3& eye, const Vec3& at, const Vec3& up) {
    Vec3 zAxis = vec3Normalize(at - eye);
    Vec3 xAxis = vec3Normalize(vec3Cross(up, zAxis));
    Vec3 yAxis = vec3Cross(zAxis, xAxis);
    return Matrix(xAxis.x, yAxis.x, zAxis.x, 0,
                  xAxis.y, yAxis.y, zAxis.y, 0,
                  xAxis.z, yAxis.z, zAxis.z, 0,
                  -vec3Dot(xAxis, eye), -vec3Dot(yAxis, eye), -vec3Dot(zAxis, eye), 1);
}

// The 1 in _34 copies view z into w for the perspective divide, and z' = q (z - zNear). Example:
// zNear 1, zFar 101 gives q = 1.01, so depth is 0 at z = 1 and 101 / 101 = 1 at z = 101.
Matrix matrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar) {
    float yScale = 1.0f / std::tan(fovY * 0.5f);
    float xScale = yScale / aspect;
    float q = zFar / (zFar - zNear);
    return Matrix(xScale, 0, 0, 0, 0, yScale, 0, 0, 0, 0, q, 1, 0, 0, -q * zNear, 0);
}

Matrix matrixPerspectiveLH(float width, float height, float zNear, float zFar) {
    float q = zFar / (zFar - zNear);
    return Matrix(2 * zNear / width, 0, 0, 0, 0, 2 * zNear / height, 0, 0, 0, 0, q, 1,
                  0, 0, -q * zNear, 0);
}

// z' = (z - zNear) / (zFar - zNear) with w left at 1, so depth runs linearly from 0 at zNear to 1
// at zFar.
Matrix matrixOrthoLH(float width, float height, float zNear, float zFar) {
    return Matrix(2 / width, 0, 0, 0, 0, 2 / height, 0, 0, 0, 0, 1 / (zFar - zNear), 0,
                  0, 0, zNear / (zNear - zFar), 1);
}

// x' = (2x - left - right) / (right - left), which maps left to -1 and right to +1; y works the
// same way, and depth as in matrixOrthoLH.
Matrix matrixOrthoOffCenterLH(float left, float right, float bottom, float top, float zNear,
                              float zFar) {
    return Matrix(2 / (right - left), 0, 0, 0, 0, 2 / (top - bottom), 0, 0,
                  0, 0, 1 / (zFar - zNear), 0,
                  (left + right) / (left - right), (top + bottom) / (bottom - top),
                  zNear / (zNear - zFar), 1);
}

// Each output component is v dotted with one column of m, as a row vector times the matrix.
Vec4 vec4Transform(const Vec4& v, const Matrix& m) {
    return {v.x * m._11 + v.y * m._21 + v.z * m._31 + v.w * m._41,
            v.x * m._12 + v.y * m._22 + v.z * m._32 + v.w * m._42,
            v.x * m._13 + v.y * m._23 + v.z * m._33 + v.w * m._43,
            v.x * m._14 + v.y * m._24 + v.z * m._34 + v.w * m._44};
}

Vec4 vec3Transform(const Vec3& v, const Matrix& m) { return vec4Transform({v.x, v.y, v.z, 1}, m); }

// The division by w completes a projection; a w of zero is not checked.
Vec3 vec3TransformCoord(const Vec3& v, const Matrix& m) {
    Vec4 r = vec3Transform(v, m);
    float inv = 1.0f / r.w;
    return {r.x * inv, r.y * inv, r.z * inv};
}

// The fourth row is never read, so translations do not move directions.
Vec3 vec3TransformNormal(const Vec3& v, const Matrix& m) {
    return {v.x * m._11 + v.y * m._21 + v.z * m._31,
            v.x * m._12 + v.y * m._22 + v.z * m._32,
            v.x * m._13 + v.y * m._23 + v.z * m._33};
}

}  // namespace kelmar
