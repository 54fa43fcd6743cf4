#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "MathTestHelpers.h"
#include "platform/math/Quaternion.h"

namespace kelmar {
namespace {

using test::expectMatrixNear;
using test::expectQuatNear;
using test::expectSameRotation;

constexpr float kPi = std::numbers::pi_v<float>;
const float kHalfRoot2 = std::sqrt(0.5f);

TEST(Quaternion, RotationAxisIsHalfAngleSineAndCosine) {
    expectQuatNear(quaternionRotationAxis({0, 3, 0}, kPi / 2), {0, kHalfRoot2, 0, kHalfRoot2});
    expectQuatNear(quaternionRotationAxis({0, 0, 1}, kPi), {0, 0, 1, 0});
    expectQuatNear(quaternionRotationYawPitchRoll(kPi / 2, 0, 0), {0, kHalfRoot2, 0, kHalfRoot2});
    expectQuatNear(quaternionRotationYawPitchRoll(0, kPi / 2, 0), {kHalfRoot2, 0, 0, kHalfRoot2});
    expectQuatNear(quaternionRotationYawPitchRoll(0, 0, kPi / 2), {0, 0, kHalfRoot2, kHalfRoot2});
}

TEST(Quaternion, MatrixOfAQuaternionIsTheAxisRotation) {
    const struct {
        Vec3 axis;
        float angle;
    } cases[] = {{{1, 0, 0}, 0.7f}, {{0, 1, 0}, -2.0f}, {{0, 0, 1}, kPi}, {{1, -2, 3}, 1.9f}};
    for (const auto& c : cases) {
        expectMatrixNear(matrixRotationQuaternion(quaternionRotationAxis(c.axis, c.angle)),
                         matrixRotationAxis(c.axis, c.angle));
    }
    expectMatrixNear(matrixRotationQuaternion(quaternionRotationYawPitchRoll(0.4f, -0.7f, 1.3f)),
                     matrixRotationYawPitchRoll(0.4f, -0.7f, 1.3f));
}

TEST(Quaternion, MultiplyIsFirstThenSecondLikeMatrixProducts) {
    Quaternion a = quaternionRotationAxis({1, 0, 0}, kPi / 2);
    Quaternion b = quaternionRotationAxis({0, 0, 1}, kPi / 2);
    expectMatrixNear(matrixRotationQuaternion(quaternionMultiply(a, b)),
                     matrixRotationQuaternion(a) * matrixRotationQuaternion(b));
    // x-turn then z-turn: y goes to z, z stays.
    Vec3 v = vec3TransformNormal({0, 1, 0}, matrixRotationQuaternion(quaternionMultiply(a, b)));
    test::expectVec3Near(v, {0, 0, 1});
    // Worked by hand as the Hamilton product b a:
    // (0,0,h,h)(h,0,0,h) = (h*h, h*h, h*h, h*h) with h = sqrt(1/2).
    expectQuatNear(quaternionMultiply(a, b), {0.5f, 0.5f, 0.5f, 0.5f});
}

TEST(Quaternion, InverseConjugateAndNormalize) {
    Quaternion q{1, 2, 3, 4};
    Quaternion inv = quaternionInverse(q);
    expectQuatNear(inv, {-1 / 30.0f, -2 / 30.0f, -3 / 30.0f, 4 / 30.0f});
    expectQuatNear(quaternionMultiply(q, inv), quaternionIdentity());
    expectQuatNear(quaternionNormalize({0, 0, 3, 4}), {0, 0, 0.6f, 0.8f});
    EXPECT_FLOAT_EQ(quaternionLength({1, 2, 2, 4}), 5.0f);
}

TEST(Quaternion, FromMatrixRoundTripsInEveryBranch) {
    // Small angles take the trace branch; half turns about each axis take the
    // x, y and z branches.
    const Quaternion cases[] = {
        quaternionRotationAxis({1, 2, 3}, 0.5f), quaternionRotationAxis({1, 0, 0}, kPi),
        quaternionRotationAxis({0, 1, 0}, kPi), quaternionRotationAxis({0, 0, 1}, kPi),
        quaternionRotationAxis({1, 1, 0}, 3.0f), quaternionRotationAxis({0, 1, 1}, -3.0f),
    };
    for (const Quaternion& q : cases)
        expectSameRotation(quaternionRotationMatrix(matrixRotationQuaternion(q)), q);
}

TEST(Quaternion, LnAndExpOfUnitQuaternions) {
    // 60 degrees about y: (0, sin 30, 0, cos 30) has logarithm (0, pi/6, 0, 0).
    Quaternion q{0, 0.5f, 0, std::sqrt(3.0f) / 2};
    expectQuatNear(quaternionLn(q), {0, kPi / 6, 0, 0});
    expectQuatNear(quaternionExp({0, 0, kPi / 4, 0}), {0, 0, kHalfRoot2, kHalfRoot2});
    expectQuatNear(quaternionExp(quaternionLn(quaternionRotationAxis({1, -1, 2}, 2.2f))),
                   quaternionRotationAxis({1, -1, 2}, 2.2f));
    expectQuatNear(quaternionLn(quaternionIdentity()), {0, 0, 0, 0});
    expectQuatNear(quaternionExp({0, 0, 0, 7}), quaternionIdentity());
}

TEST(Quaternion, SlerpTakesTheShorterArc) {
    Quaternion id = quaternionIdentity();
    Quaternion quarterZ = quaternionRotationAxis({0, 0, 1}, kPi / 2);
    Quaternion eighthZ{0, 0, std::sin(kPi / 8), std::cos(kPi / 8)};
    expectQuatNear(quaternionSlerp(id, quarterZ, 0), id);
    expectQuatNear(quaternionSlerp(id, quarterZ, 1), quarterZ);
    expectQuatNear(quaternionSlerp(id, quarterZ, 0.5f), eighthZ);
    // -quarterZ is the same rotation; the result still turns 45 degrees, not 135.
    Quaternion negated{-quarterZ.x, -quarterZ.y, -quarterZ.z, -quarterZ.w};
    expectQuatNear(quaternionSlerp(id, negated, 0.5f), eighthZ);
    // Nearly equal inputs fall back to the straight line without dividing by ~0.
    Quaternion tiny = quaternionRotationAxis({0, 0, 1}, 1e-4f);
    Quaternion mid = quaternionSlerp(id, tiny, 0.5f);
    EXPECT_TRUE(std::isfinite(mid.w));
    EXPECT_NEAR(mid.z, 2.5e-5f, 1e-7f);
}

TEST(Quaternion, SquadIsSlerpOfTwoSlerps) {
    Quaternion id = quaternionIdentity();
    Quaternion quarterZ = quaternionRotationAxis({0, 0, 1}, kPi / 2);
    Quaternion quarterX = quaternionRotationAxis({1, 0, 0}, kPi / 2);
    // Controls equal to the end points reduce squad to slerp.
    expectQuatNear(quaternionSquad(id, id, quarterZ, quarterZ, 0.3f),
                   quaternionSlerp(id, quarterZ, 0.3f));
    // At the ends the controls have no weight.
    expectQuatNear(quaternionSquad(id, quarterX, quarterX, quarterZ, 0), id);
    expectQuatNear(quaternionSquad(id, quarterX, quarterX, quarterZ, 1), quarterZ);
    // u = 0.5: halfway (weight 0.5) between 45 degrees about z and the control
    // 90 degrees about x; equal weights make it the normalised sum, by hand
    // (0.38886, 0, 0.21045, 0.89694).
    expectQuatNear(quaternionSquad(id, quarterX, quarterX, quarterZ, 0.5f),
                   {0.388863f, 0, 0.210451f, 0.896937f});
}

}  // namespace
}  // namespace kelmar
