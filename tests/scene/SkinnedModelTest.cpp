// The skinned model: key times (per-list wrapping, matrix keys held, the
// file translation kept), the hierarchy and the root's placement, loads
// that replace, and the real animated fixture.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "base/LoadProblems.h"
#include "scene/SkinnedModel.h"
#include "support/DiskMedia.h"
#include "support/ProblemLines.h"
#include "support/RealFiles.h"
#include "support/TestSupport.h"

namespace kelmar::test {
namespace {

const float kPi = std::acos(-1.0f);

// What loading a model says on standard error.
std::string loadModel(SkinnedModel& model, const std::string& path, bool expected = true) {
    return problemLines([&] { EXPECT_EQ(model.load(test::diskMedia(), nullptr, nullptr, path), expected) << path; });
}

class SkinnedModelTest : public ::testing::Test {
protected:
    std::string write(const std::string& name, const std::string& body) {
        writeFileText(dir_ / name, "xof 0303txt 0032\n" + body);
        return (dir_ / name).string();
    }
    TempDir dir_;
};

void expectMatrixNear(const Matrix& a, const Matrix& b, const std::string& what) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.m[r][c], b.m[r][c], 1e-5f) << what << " [" << r << "][" << c << "]";
}

TEST(ModelKeyTime, EachKeyListWrapsAtItsOwnLastKey) {
    // Rotation keys end at 100 ticks (a quarter turn about z in the file's
    // sense), position keys at 40: at 130 ticks the rotation is that of tick
    // 30 and the position that of tick 10.
    ModelFrame target, animation;
    animation.target = &target;
    const float h = std::sqrt(0.5f);
    animation.rotationKeys = {{0, Quaternion{0, 0, 0, 1}}, {100, Quaternion{0, 0, h, h}}};
    animation.positionKeys = {{0, Vec3{0, 0, 0}}, {40, Vec3{40, 0, 0}}};
    setKeyTime(animation, 130.0f);
    // The file's turn by +90 degrees is -90 here; 30 % of it is -27 degrees.
    const float a = -0.3f * kPi / 2;
    expectMatrixNear(target.local, matrixRotationZ(a) * matrixTranslation(10, 0, 0), "at 130 ticks");
}

TEST(ModelKeyTime, MatrixKeysSwitchJustAfterHalfWay) {
    ModelFrame target, animation;
    animation.target = &target;
    animation.matrixKeys = {{0, matrixTranslation(1, 0, 0)}, {10, matrixTranslation(2, 0, 0)}};
    const struct {
        float ticks;
        float x;
    } cases[] = {{0.0f, 1}, {4.9f, 1}, {5.0f, 1}, {5.01f, 2}, {9.9f, 2}, {10.0f, 1} /* wrapped */, {15.01f, 2}};
    for (const auto& c : cases) {
        setKeyTime(animation, c.ticks);
        EXPECT_FLOAT_EQ(target.local._41, c.x) << "at " << c.ticks << " ticks";
    }
}

TEST(ModelKeyTime, AFrameWithOnlyRotationKeysKeepsItsFileTranslation) {
    ModelFrame target, animation;
    target.local = target.localOriginal = matrixRotationX(0.4f) * matrixTranslation(3, 4, 5);
    animation.target = &target;
    animation.rotationKeys = {{0, Quaternion{0, 0, 0, 1}}, {10, Quaternion{0, 0, 0, 1}}};
    setKeyTime(animation, 5.0f);
    expectMatrixNear(target.local, matrixTranslation(3, 4, 5), "rotation keys only");
    // An animation without a target changes nothing.
    ModelFrame loose;
    loose.rotationKeys = animation.rotationKeys;
    setKeyTime(loose, 5.0f);
}

// A triangle in frame "Body", moved along x by 1 unit per tick over 0..100.
const char kSlidingTriangle[] = R"(
Frame Body {
  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,7,0,1;; }
  Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }
}
AnimationSet Slide { Animation { { Body } AnimationKey { 2; 2; 0;3;0,0,0;;, 100;3;100,0,0;;; } } }
)";

TEST_F(SkinnedModelTest, TicksAreSecondsTimesSpeed) {
    SkinnedModel model;
    EXPECT_EQ(loadModel(model, write("slide.x", kSlidingTriangle)), "");
    model.setSpeed(30);
    model.pose(2.0f);
    EXPECT_FLOAT_EQ(model.ticks(), 60.0f);
    Vec3 lo, hi;
    ASSERT_TRUE(model.bounds(lo, hi));
    EXPECT_FLOAT_EQ(lo.x, 60.0f);  // the position keys replace the file's translation, y 7 included
    EXPECT_FLOAT_EQ(hi.x, 61.0f);
    EXPECT_FLOAT_EQ(lo.y, 0.0f);
}

TEST_F(SkinnedModelTest, TheFirstAnimationSetInTheFileWinsOnASharedFrame) {
    // "Run" slides Body along x, then "Bind" holds it at x = 50: the first
    // set plays, whichever order the two are checked in.
    const std::string sets[] = {
        "AnimationSet Run { Animation { { Body } AnimationKey { 2; 2; 0;3;0,0,0;;, 100;3;100,0,0;;; } } }",
        "AnimationSet Bind { Animation { { Body } AnimationKey { 2; 2; 0;3;50,0,0;;, 100;3;50,0,0;;; } } }",
    };
    const std::string body = "Frame Body { Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; } }\n";
    const struct {
        std::string file;
        float at1s, at2s;  // lowest x at 1 and 2 seconds (20 ticks a second)
    } cases[] = {
        {body + sets[0] + "\n" + sets[1], 20.0f, 40.0f},
        {body + sets[1] + "\n" + sets[0], 50.0f, 50.0f},
    };
    for (const auto& c : cases) {
        SkinnedModel model;
        EXPECT_EQ(loadModel(model, write("sets.x", c.file)), "");
        Vec3 lo, hi;
        model.pose(1.0f);
        ASSERT_TRUE(model.bounds(lo, hi));
        EXPECT_FLOAT_EQ(lo.x, c.at1s) << c.file;
        model.pose(2.0f);
        ASSERT_TRUE(model.bounds(lo, hi));
        EXPECT_FLOAT_EQ(lo.x, c.at2s) << c.file;
    }
}

TEST_F(SkinnedModelTest, EachNewChildGoesRightAfterTheFirst) {
    // Children A, B, C of one frame are kept as A, C, B: of two frames named
    // "Twin", the later one (under C) is found first, so the animation
    // drives it and the mesh under B stays at x = 0.
    SkinnedModel model;
    loadModel(model, write("order.x", R"(
Frame Top {
  Frame A { }
  Frame B { Frame Twin { Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; } } }
  Frame C { Frame Twin { Mesh { 3; 0;0;5;, 1;0;5;, 0;1;5;; 1; 3;0,1,2;; } } }
}
AnimationSet Move { Animation { { Twin } AnimationKey { 2; 2; 0;3;10,0,0;;, 100;3;10,0,0;;; } } }
)"));
    const ModelFrame& top = *findFrame(*model.root(), "Top");
    ASSERT_EQ(top.children.size(), 3u);
    EXPECT_EQ(top.children[0]->name, "A");
    EXPECT_EQ(top.children[1]->name, "C");
    EXPECT_EQ(top.children[2]->name, "B");
    model.pose(0.5f);
    Vec3 lo, hi;
    ASSERT_TRUE(model.bounds(lo, hi));
    EXPECT_FLOAT_EQ(lo.x, 0.0f) << "the twin under B stays";
    EXPECT_FLOAT_EQ(hi.x, 11.0f) << "the twin under C moved";
}

TEST_F(SkinnedModelTest, TheRootTurnsScalesAndPlacesTheWholeModel) {
    SkinnedModel model;
    loadModel(model, write("tri.x", "Mesh { 3; 1;0;0;, 1;1;0;, 1;0;1;; 1; 3;0,1,2;; }"));
    model.setRotation(0, kPi / 2, 0);
    model.setScale(2, 2, 2);
    model.setPosition(10, 0, 0);
    model.pose(0);
    // R x S x T: a quarter turn about y takes (x, y, z) to (z, y, -x) (row
    // vectors), then x 2, then + (10, 0, 0): the three corners become
    // (10, 0, -2), (10, 2, -2), (12, 0, -2).
    Vec3 lo, hi;
    ASSERT_TRUE(model.bounds(lo, hi));
    EXPECT_NEAR(lo.x, 10, 1e-5f);
    EXPECT_NEAR(hi.x, 12, 1e-5f);
    EXPECT_NEAR(lo.y, 0, 1e-5f);
    EXPECT_NEAR(hi.y, 2, 1e-5f);
    EXPECT_NEAR(lo.z, -2, 1e-5f);
    EXPECT_NEAR(hi.z, -2, 1e-5f);
}

TEST_F(SkinnedModelTest, PosesDoNotCarryOverBetweenDraws) {
    SkinnedModel model;
    loadModel(model, write("slide.x", kSlidingTriangle));
    Vec3 first, second, unused;
    model.pose(0.5f);
    model.bounds(first, unused);
    model.pose(3.0f);
    model.pose(0.5f);
    model.bounds(second, unused);
    EXPECT_FLOAT_EQ(first.x, 10.0f);
    EXPECT_FLOAT_EQ(second.x, first.x);
}

TEST_F(SkinnedModelTest, ASecondLoadReplacesTheFirstModel) {
    SkinnedModel model;
    loadModel(model, write("slide.x", kSlidingTriangle));
    loadModel(model, write("other.x", "Frame Other { Mesh { 3; 5;5;5;, 6;5;5;, 5;6;5;; 1; 3;0,1,2;; } }"));
    ASSERT_TRUE(model.loaded());
    EXPECT_EQ(findFrame(*model.root(), "Body"), nullptr);
    EXPECT_NE(findFrame(*model.root(), "Other"), nullptr);
    model.pose(1.0f);
    Vec3 lo, hi;
    ASSERT_TRUE(model.bounds(lo, hi));
    EXPECT_FLOAT_EQ(lo.x, 5.0f);
    EXPECT_FLOAT_EQ(hi.x, 6.0f);
}

TEST_F(SkinnedModelTest, MissingAndBrokenFilesLeaveTheModelAsItWas) {
    SkinnedModel model;
    loadModel(model, write("slide.x", kSlidingTriangle));
    // A file that cannot be read is not a failure (the reader says why on
    // standard error); one that is no .x file is.
    EXPECT_TRUE(model.load(test::diskMedia(), nullptr, nullptr, (dir_ / "missing.x").string()));
    EXPECT_NE(findFrame(*model.root(), "Body"), nullptr);
    writeFileText(dir_ / "notx.x", "hello");
    const std::string said = loadModel(model, (dir_ / "notx.x").string(), false);
    EXPECT_EQ(said, (dir_ / "notx.x").string() + ": not a DirectX .x file (no \"xof \" header)\n");
    EXPECT_NE(findFrame(*model.root(), "Body"), nullptr);
    SkinnedModel unnamed;
    EXPECT_FALSE(unnamed.load(test::diskMedia(), nullptr, nullptr, "a"));
    EXPECT_FALSE(unnamed.loaded());
}

TEST_F(SkinnedModelTest, BonesFollowTheirFramesAndABoneWithoutOneFollowsItsMesh) {
    // Vertex 0 follows bone "Arm" (its frame 3 units up, offset back down);
    // vertex 1 follows "Ghost", which names no frame, so it stays with the
    // mesh's frame at x + 5.
    SkinnedModel model;
    const std::string said = loadModel(model, write("bones.x", R"(
Frame Holder {
  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 5,0,0,1;; }
  Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;
    SkinWeights { "Arm"; 1; 0; 1.0; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,-3,0,1;; }
    SkinWeights { "Ghost"; 1; 1; 1.0; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }
  }
}
Frame Arm { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,3,9,1;; } }
)"));
    EXPECT_EQ(said, (dir_ / "bones.x").string() + ": bone Ghost names no frame (it follows its mesh's frame)\n");
    model.pose(0);
    Vec3 lo, hi;
    ASSERT_TRUE(model.bounds(lo, hi));
    // Vertex 0: (0,0,0) x T(0,-3,0) x T(0,3,9) = (0,0,9). Vertex 1: (1,0,0) + (5,0,0).
    // Vertex 2 has no weight and keeps its bind position (0,1,0).
    EXPECT_FLOAT_EQ(lo.x, 0.0f);
    EXPECT_FLOAT_EQ(hi.x, 6.0f);
    EXPECT_FLOAT_EQ(hi.z, 9.0f);
}

REAL_FILES_TEST(SkinnedModelFixture, TheAnimatedCylinderMovesAndStaysNearItsBindPose, "x") {
    SkinnedModel model;
    const std::string path = (fixturesDir() / "x" / "anim_test.x").string();
    const std::string said = loadModel(model, path);
    // Two of its four bones name frames the file does not have.
    EXPECT_EQ(said, path + ": bone joint3 names no frame (it follows its mesh's frame) (and 1 more like it)\n");
    model.setSpeed(30);
    Vec3 bindLo, bindHi;
    model.pose(0);
    ASSERT_TRUE(model.bounds(bindLo, bindHi));
    const Vec3 extent = bindHi - bindLo;
    bool moved = false;
    for (float t : {0.25f, 0.5f, 0.75f, 1.0f}) {
        Vec3 lo, hi;
        model.pose(t);
        ASSERT_TRUE(model.bounds(lo, hi));
        moved |= std::fabs(hi.x - bindHi.x) + std::fabs(hi.z - bindHi.z) + std::fabs(lo.x - bindLo.x) > 0.05f;
        for (int axis = 0; axis < 3; ++axis) {
            const float e = std::max({extent.x, extent.y, extent.z});
            EXPECT_NEAR((&lo.x)[axis], (&bindLo.x)[axis], 0.5f * e) << "t " << t << " axis " << axis;
            EXPECT_NEAR((&hi.x)[axis], (&bindHi.x)[axis], 0.5f * e) << "t " << t << " axis " << axis;
        }
    }
    EXPECT_TRUE(moved);
}

}  // namespace
}  // namespace kelmar::test
