#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "MathTestHelpers.h"
#include "platform/math/Matrix.h"
#include "platform/math/Plane.h"
#include "platform/math/Vector.h"

namespace kelmar {
namespace {

using test::expectMatrixNear;
using test::expectVec3Near;

constexpr float kPi = std::numbers::pi_v<float>;

TEST(Vector, CrossIsLeftHandedAxisCycleAndNormalizeKeepsZero) {
    expectVec3Near(vec3Cross({1, 0, 0}, {0, 1, 0}), {0, 0, 1});
    expectVec3Near(vec3Cross({0, 1, 0}, {1, 0, 0}), {0, 0, -1});
    expectVec3Near(vec3Normalize({3, 0, 4}), {0.6f, 0, 0.8f});
    expectVec3Near(vec3Normalize({0, 0, 0}), {0, 0, 0});
    EXPECT_FLOAT_EQ(vec3Length({2, 3, 6}), 7.0f);
}

TEST(Matrix, ProductAppliesLeftOperandFirst) {
    Vec3 p{1, 0, 0};
    // Translate then scale: (1 + 1) * 2 = 4; scale then translate: 1 * 2 + 1 = 3.
    expectVec3Near(vec3TransformCoord(p, matrixTranslation(1, 0, 0) * matrixScaling(2, 2, 2)),
                   {4, 0, 0});
    expectVec3Near(vec3TransformCoord(p, matrixScaling(2, 2, 2) * matrixTranslation(1, 0, 0)),
                   {3, 0, 0});
}

TEST(Matrix, RotationsTurnAxesTheLeftHandedWay) {
    struct Case {
        const char* name;
        Matrix rotation;
        Vec3 from, to;
    };
    const Case cases[] = {
        {"x: y to z", matrixRotationX(kPi / 2), {0, 1, 0}, {0, 0, 1}},
        {"y: z to x", matrixRotationY(kPi / 2), {0, 0, 1}, {1, 0, 0}},
        {"z: x to y", matrixRotationZ(kPi / 2), {1, 0, 0}, {0, 1, 0}},
        {"axis x", matrixRotationAxis({2, 0, 0}, kPi / 2), {0, 1, 0}, {0, 0, 1}},
        {"axis -z", matrixRotationAxis({0, 0, -1}, kPi / 2), {1, 0, 0}, {0, -1, 0}},
        // 120 degrees about (1,1,1) cycles the axes x -> y -> z.
        {"axis 111", matrixRotationAxis({1, 1, 1}, 2 * kPi / 3), {1, 0, 0}, {0, 1, 0}},
        {"ypr yaw", matrixRotationYawPitchRoll(kPi / 2, 0, 0), {0, 0, 1}, {1, 0, 0}},
        {"ypr pitch", matrixRotationYawPitchRoll(0, kPi / 2, 0), {0, 1, 0}, {0, 0, 1}},
        {"ypr roll", matrixRotationYawPitchRoll(0, 0, kPi / 2), {1, 0, 0}, {0, 1, 0}},
        // Roll first (x to y), then yaw (y stays y).
        {"ypr roll then yaw", matrixRotationYawPitchRoll(kPi / 2, 0, kPi / 2), {1, 0, 0}, {0, 1, 0}},
        // Roll (z stays), pitch (z to -y), yaw (y stays): z ends at -y.
        {"ypr all", matrixRotationYawPitchRoll(kPi / 2, kPi / 2, kPi / 2), {0, 0, 1}, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectVec3Near(vec3TransformNormal(c.from, c.rotation), c.to);
    }
}

TEST(Matrix, RotationAxisMatchesTheSingleAxisRotations) {
    expectMatrixNear(matrixRotationAxis({1, 0, 0}, 0.3f), matrixRotationX(0.3f));
    expectMatrixNear(matrixRotationAxis({0, 5, 0}, -1.1f), matrixRotationY(-1.1f));
    expectMatrixNear(matrixRotationAxis({0, 0, 1}, 2.5f), matrixRotationZ(2.5f));
    expectMatrixNear(matrixRotationYawPitchRoll(0.4f, -0.7f, 1.3f),
                     matrixRotationZ(1.3f) * matrixRotationX(-0.7f) * matrixRotationY(0.4f));
}

TEST(Matrix, EulerRotationTurnsAboutXThenYThenZ) {
    // Quarter turns worked by hand: x stays under x, goes to -z under y,
    // stays under z; y goes to z, then to x, then to y; z goes to -y, stays,
    // then goes to x. The rows are the images of the axes.
    expectMatrixNear(matrixRotationEuler(kPi / 2, kPi / 2, kPi / 2),
                     Matrix(0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1));
    // Turning about y first would leave y at z instead.
    expectVec3Near(vec3TransformNormal({0, 1, 0}, matrixRotationEuler(kPi / 2, kPi / 2, 0)), {1, 0, 0});
    expectMatrixNear(matrixRotationEuler(0.3f, -1.1f, 0.7f),
                     matrixRotationX(0.3f) * matrixRotationY(-1.1f) * matrixRotationZ(0.7f));
}

TEST(Matrix, InverseUndoesTheTransformAndRefusesSingular) {
    Matrix m = matrixScaling(2, 3, 0.5f) * matrixRotationYawPitchRoll(0.3f, 1.2f, -0.4f) *
               matrixTranslation(5, -7, 11);
    Matrix inv;
    float det = 0;
    ASSERT_TRUE(matrixInverse(m, &inv, &det));
    EXPECT_NEAR(det, 3.0f, 1e-5f);  // rotation and translation keep the volume: 2 * 3 * 0.5
    expectMatrixNear(m * inv, matrixIdentity());
    expectMatrixNear(inv * m, matrixIdentity());
    // A full (non-affine) matrix too.
    Matrix p = matrixPerspectiveFovLH(1.0f, 1.5f, 0.5f, 100.0f) * matrixRotationX(0.2f);
    ASSERT_TRUE(matrixInverse(p, &inv));
    expectMatrixNear(p * inv, matrixIdentity(), 1e-4f);

    Matrix untouched = matrixTranslation(9, 9, 9);
    EXPECT_FALSE(matrixInverse(matrixScaling(1, 0, 1), &untouched, &det));
    EXPECT_EQ(det, 0.0f);
    expectMatrixNear(untouched, matrixTranslation(9, 9, 9));
}

TEST(Matrix, DeterminantAndTranspose) {
    EXPECT_FLOAT_EQ(matrixDeterminant(matrixScaling(2, 3, 4)), 24.0f);
    EXPECT_NEAR(matrixDeterminant(matrixRotationAxis({1, 2, 3}, 0.8f)), 1.0f, 1e-6f);
    Matrix t = matrixTranspose(matrixTranslation(1, 2, 3));
    EXPECT_EQ(t._14, 1.0f);
    EXPECT_EQ(t._24, 2.0f);
    EXPECT_EQ(t._34, 3.0f);
    EXPECT_EQ(t._41, 0.0f);
    EXPECT_TRUE(matrixIsIdentity(matrixIdentity()));
    EXPECT_FALSE(matrixIsIdentity(t));
}

TEST(Matrix, LookAtLH) {
    // Looking down +z from z = -5: only the translation row changes.
    Matrix m = matrixLookAtLH({0, 0, -5}, {0, 0, 0}, {0, 1, 0});
    expectMatrixNear(m, matrixTranslation(0, 0, 5));
    // The 2D screen camera of the picture effects.
    m = matrixLookAtLH({320, 240, -460}, {320, 240, 0}, {0, 1, 0});
    expectMatrixNear(m, matrixTranslation(-320, -240, 460), 1e-4f);
    // From +x towards the origin: forward is -x, and right = up x forward = +z.
    m = matrixLookAtLH({5, 0, 0}, {0, 0, 0}, {0, 1, 0});
    expectVec3Near(vec3TransformCoord({0, 0, 0}, m), {0, 0, 5});
    expectVec3Near(vec3TransformCoord({5, 0, 1}, m), {1, 0, 0});
    expectVec3Near(vec3TransformCoord({5, 2, 0}, m), {0, 2, 0});
}

TEST(Matrix, ProjectionsMapTheViewVolumeToDepthZeroToOne) {
    // fov 90 degrees: y scale 1, aspect 2: x scale 0.5; near 1, far 3: q = 1.5.
    Matrix p = matrixPerspectiveFovLH(kPi / 2, 2, 1, 3);
    EXPECT_FLOAT_EQ(p._11, 0.5f);
    EXPECT_FLOAT_EQ(p._22, 1.0f);
    EXPECT_FLOAT_EQ(p._33, 1.5f);
    EXPECT_FLOAT_EQ(p._34, 1.0f);
    EXPECT_FLOAT_EQ(p._43, -1.5f);
    EXPECT_FLOAT_EQ(p._44, 0.0f);
    expectVec3Near(vec3TransformCoord({0, 0, 1}, p), {0, 0, 0});
    expectVec3Near(vec3TransformCoord({0, 0, 3}, p), {0, 0, 1});
    expectVec3Near(vec3TransformCoord({2, 1, 2}, p), {0.5f, 0.5f, 0.75f});
    // Width 4 and height 2 at the near plane 1 is the same volume.
    expectMatrixNear(matrixPerspectiveLH(4, 2, 1, 3), p);

    Matrix o = matrixOrthoLH(640, 480, 0.01f, 1000);
    expectVec3Near(vec3TransformCoord({320, 240, 0.01f}, o), {1, 1, 0});
    expectVec3Near(vec3TransformCoord({-320, 0, 1000}, o), {-1, 0, 1});

    Matrix oc = matrixOrthoOffCenterLH(0, 640, 480, 0, 0, 1);
    expectVec3Near(vec3TransformCoord({0, 0, 0}, oc), {-1, 1, 0});
    expectVec3Near(vec3TransformCoord({640, 480, 1}, oc), {1, -1, 1});
}

TEST(Matrix, TransformCoordDividesByWAndTransformNormalIgnoresTranslation) {
    Matrix m = matrixTranslation(1, 2, 3);
    m._44 = 2;  // w = 2 for any point
    expectVec3Near(vec3TransformCoord({1, 1, 1}, m), {1, 1.5f, 2});
    expectVec3Near(vec3TransformNormal({1, 1, 1}, m), {1, 1, 1});
    Vec4 h = vec3Transform({1, 1, 1}, m);
    EXPECT_FLOAT_EQ(h.w, 2.0f);
}

TEST(Matrix, TransformationComposesScalingRotationAboutCentresAndTranslation) {
    Quaternion quarterZ = quaternionRotationAxis({0, 0, 1}, kPi / 2);
    Vec3 scaling{2, 2, 2}, centre{1, 0, 0}, translation{0, 0, 5};
    Matrix m = matrixTransformation(nullptr, nullptr, &scaling, &centre, &quarterZ, &translation);
    // (1,0,0) scaled to (2,0,0), about the centre (1,0,0) turned to (1,1,0), moved to (1,1,5).
    expectVec3Near(vec3TransformCoord({1, 0, 0}, m), {1, 1, 5});
    expectMatrixNear(m, matrixScaling(2, 2, 2) * matrixTranslation(-1, 0, 0) *
                            matrixRotationZ(kPi / 2) * matrixTranslation(1, 0, 0) *
                            matrixTranslation(0, 0, 5));

    // Scaling by 2 along x of a frame turned a quarter about z scales world y,
    // about the scaling centre (1,0,0): (1,1,0) goes to (1,2,0).
    Vec3 stretch{2, 1, 1};
    Matrix s = matrixTransformation(&centre, &quarterZ, &stretch, nullptr, nullptr, nullptr);
    expectVec3Near(vec3TransformCoord({1, 1, 0}, s), {1, 2, 0});
    expectVec3Near(vec3TransformCoord({3, 0, 0}, s), {3, 0, 0});

    expectMatrixNear(matrixTransformation(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
                     matrixIdentity());
}

TEST(Plane, FromPointsNormalizeAndDistance) {
    Plane p = planeFromPoints({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    EXPECT_FLOAT_EQ(p.c, 1.0f);
    EXPECT_FLOAT_EQ(p.d, 0.0f);
    Plane q = planeNormalize({0, 0, 2, 4});
    EXPECT_FLOAT_EQ(q.c, 1.0f);
    EXPECT_FLOAT_EQ(q.d, 2.0f);
    EXPECT_FLOAT_EQ(planeDotCoord(q, {7, 7, 1}), 3.0f);
    EXPECT_FLOAT_EQ(planeDotNormal(q, {7, 7, 1}), 1.0f);
    Plane r = planeFromPointNormal({0, 3, 0}, {0, 1, 0});
    EXPECT_FLOAT_EQ(planeDotCoord(r, {0, 5, 0}), 2.0f);
}

}  // namespace
}  // namespace kelmar
