/*
 * Inline gtest helpers that compare matrices, vectors and quaternions component by component
 * within a tolerance, 1e-5 by default, each mismatch reported as its own nonfatal EXPECT failure.
 */
#pragma once
// Comparisons with a tolerance for the math tests.

#include <gtest/gtest.h>

#include "platform/math/Matrix.h"
#include "platform/math/Quaternion.h"

namespace kelmar::test {

inline void expectMatrixNear(const Matrix& actual, const Matrix& expected, float tol = 1e-5f) {
    // The message names a failing element as _rc counted from 1, matching fields such as _14 and
    // _43.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual.m[r][c], expected.m[r][c], tol) << "element _" << r + 1 << c + 1;
}

inline void expectVec3Near(const Vec3& actual, const Vec3& expected, float tol = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

inline void expectQuatNear(const Quaternion& actual, const Quaternion& expected,
                           float tol = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
    EXPECT_NEAR(actual.w, expected.w, tol);
}

// q and -q are the same rotation.
inline void expectSameRotation(const Quaternion& actual, const Quaternion& expected,
                               float tol = 1e-5f) {
    // A negative dot puts the quaternions in opposite hemispheres, so expected is negated: actual
    // (0,0,-1,0) against (0,0,1,0) gives dot -1 and then matches.
    Quaternion e = quaternionDot(actual, expected) < 0
                       ? Quaternion{-expected.x, -expected.y, -expected.z, -expected.w}
                       : expected;
    expectQuatNear(actual, e, tol);
}

}  // namespace kelmar::test
