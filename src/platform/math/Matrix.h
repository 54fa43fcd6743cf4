#pragma once
// 4x4 float matrices with the D3DX conventions: row vectors (v' = v x M),
// left-handed coordinates, stored row by row with the translation in the
// fourth row (_41, _42, _43). A product A x B applies A first, then B.

#include "platform/math/Vector.h"

namespace kelmar {

struct Quaternion;

struct Matrix {
    // Element names as the D3DX documentation writes them, and the same
    // sixteen floats as rows for loops and for upload to the device.
    union {
        struct {
            float _11, _12, _13, _14;
            float _21, _22, _23, _24;
            float _31, _32, _33, _34;
            float _41, _42, _43, _44;
        };
        float m[4][4];
    };

    Matrix() : m{} {}
    Matrix(float a11, float a12, float a13, float a14,
           float a21, float a22, float a23, float a24,
           float a31, float a32, float a33, float a34,
           float a41, float a42, float a43, float a44)
        : m{{a11, a12, a13, a14}, {a21, a22, a23, a24}, {a31, a32, a33, a34}, {a41, a42, a43, a44}} {}

    const float* data() const { return &m[0][0]; }
};

Matrix matrixIdentity();
bool matrixIsIdentity(const Matrix& m);
// a x b: the transform of a followed by the transform of b.
Matrix matrixMultiply(const Matrix& a, const Matrix& b);
inline Matrix operator*(const Matrix& a, const Matrix& b) { return matrixMultiply(a, b); }
Matrix matrixTranspose(const Matrix& m);
float matrixDeterminant(const Matrix& m);
// False (and `out` untouched) when m is singular; `determinant` receives the
// determinant when given.
bool matrixInverse(const Matrix& m, Matrix* out, float* determinant = nullptr);

Matrix matrixScaling(float sx, float sy, float sz);
Matrix matrixTranslation(float x, float y, float z);
// Rotations by `angle` radians; looking from the positive axis towards the
// origin they turn clockwise (left-handed): RotationX takes +y towards +z.
Matrix matrixRotationX(float angle);
Matrix matrixRotationY(float angle);
Matrix matrixRotationZ(float angle);
// About an axis through the origin; the axis need not be unit length.
Matrix matrixRotationAxis(const Vec3& axis, float angle);
// The rotation of a unit quaternion.
Matrix matrixRotationQuaternion(const Quaternion& q);
// Roll about z, then pitch about x, then yaw about y.
Matrix matrixRotationYawPitchRoll(float yaw, float pitch, float roll);
// About x, then y, then z (RotationX x RotationY x RotationZ): the order in
// which scene objects and screen quads give their three angles.
Matrix matrixRotationEuler(float x, float y, float z);

// Scaling about a centre, turned by scalingRotation, then rotation about
// rotationCenter, then translation; a null argument leaves its step out:
// Msc^-1 Msr^-1 S Msr Msc Mrc^-1 R Mrc T.
Matrix matrixTransformation(const Vec3* scalingCenter, const Quaternion* scalingRotation,
                            const Vec3* scaling, const Vec3* rotationCenter,
                            const Quaternion* rotation, const Vec3* translation);

// View matrix of an eye at `eye` looking at `at`: camera +z towards `at`,
// +y as close to `up` as possible.
Matrix matrixLookAtLH(const Vec3& eye, const Vec3& at, const Vec3& up);
// Projection onto depth 0 (near) .. 1 (far); fovY is the vertical field of
// view in radians, aspect width / height.
Matrix matrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);
// Projection of a view volume `width` x `height` at the near plane.
Matrix matrixPerspectiveLH(float width, float height, float zNear, float zFar);
Matrix matrixOrthoLH(float width, float height, float zNear, float zFar);
Matrix matrixOrthoOffCenterLH(float left, float right, float bottom, float top, float zNear,
                              float zFar);

// (v, 1) x M.
Vec4 vec3Transform(const Vec3& v, const Matrix& m);
// (v, 1) x M divided by the resulting w.
Vec3 vec3TransformCoord(const Vec3& v, const Matrix& m);
// v x the upper 3x3 of M (no translation).
Vec3 vec3TransformNormal(const Vec3& v, const Matrix& m);
Vec4 vec4Transform(const Vec4& v, const Matrix& m);

}  // namespace kelmar
