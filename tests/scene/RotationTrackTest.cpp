#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/math/Quaternion.h"
#include "scene/RotationTrack.h"
#include "scene/StudioTrackChannels.h"

namespace kelmar {
namespace {

constexpr double kPi = std::numbers::pi;

// The turn by `degrees` about scene y, worked out directly.
Quaternion aboutY(double degrees) {
    double half = degrees * kPi / 360.0;
    return {0.0f, static_cast<float>(std::sin(half)), 0.0f, static_cast<float>(std::cos(half))};
}

void expectSameRotation(const Quaternion& actual, const Quaternion& expected, float tol = 1e-5f) {
    float sign = quaternionDot(actual, expected) < 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(actual.x, sign * expected.x, tol);
    EXPECT_NEAR(actual.y, sign * expected.y, tol);
    EXPECT_NEAR(actual.z, sign * expected.z, tol);
    EXPECT_NEAR(actual.w, sign * expected.w, tol);
}

// A 3D Studio rotation key: `degrees` about the file's z axis (scene y).
StudioTrackKey fileKeyAboutZ(int frame, double degrees) {
    StudioTrackKey key;
    key.frame = frame;
    key.values[0] = static_cast<float>(degrees * kPi / 180.0);
    key.values[3] = 1.0f;  // file z
    return key;
}

Quaternion valueAt(Channel& channel, float time) {
    const float* v = channel.evaluate(time);
    return {v[0], v[1], v[2], v[3]};
}

TEST(RotationTrack, FileZAxisTurnsAboutSceneY) {
    Ref<Channel> channel = studioRotationChannel(0, {fileKeyAboutZ(0, 90)});
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->componentCount(), 4u);
    Quaternion q = valueAt(*channel, 0);
    expectSameRotation(q, aboutY(90));
    // Its matrix keeps y and turns the x-z plane.
    Vec3 y = vec3TransformNormal({0, 1, 0}, matrixRotationQuaternion(q));
    EXPECT_NEAR(y.y, 1.0f, 1e-6f);
}

TEST(RotationTrack, TwoKeyTrackWithoutTensionIsASlerp) {
    Ref<Channel> channel = studioRotationChannel(0, {fileKeyAboutZ(0, 0), fileKeyAboutZ(10, 90)});
    expectSameRotation(valueAt(*channel, 0), aboutY(0));
    expectSameRotation(valueAt(*channel, 5), aboutY(45));
    expectSameRotation(valueAt(*channel, 2.5f), aboutY(22.5));
    expectSameRotation(valueAt(*channel, 10), aboutY(90));
}

TEST(RotationTrack, SplineThroughThreeKeysFollowsTheControlQuaternions) {
    // Cumulative 0, 90 and 210 degrees about y at frames 0, 10, 20. Worked by
    // hand for turns about one axis (logs and exps are half angles): key 1's
    // incoming control lies -0.5 (0.5 (-45) + 0.5 (60)) = -3.75 degrees of
    // half angle from it, so at 82.5 degrees; key 0's outgoing control is key 0.
    // At frame 5: slerp(45, slerp(0, 82.5, 0.5) = 41.25, 2 u (1 - u) = 0.5).
    Ref<Channel> channel = studioRotationChannel(
        0, {fileKeyAboutZ(0, 0), fileKeyAboutZ(10, 90), fileKeyAboutZ(20, 120)});
    expectSameRotation(valueAt(*channel, 5), aboutY(43.125));
    expectSameRotation(valueAt(*channel, 10), aboutY(90));
}

TEST(RotationTrack, KeysAtTheSameFrameLeaveOne) {
    Ref<RotationTrack> track = makeRef<RotationTrack>();
    RotationKey a;
    a.time = 5;
    a.axis = {0, 1, 0};
    a.angle = 1.0f;
    RotationKey b = a;
    b.angle = 2.0f;
    RotationKey early = a;
    early.time = 1;
    track->insertKey(a);
    track->insertKey(b);
    track->insertKey(early);
    ASSERT_EQ(track->keyCount(), 2u);
    EXPECT_EQ(track->key(0).time, 1.0f);
    EXPECT_EQ(track->key(1).angle, 2.0f);  // the later insert replaced the earlier

    Ref<Channel> channel = studioRotationChannel(0, {fileKeyAboutZ(3, 10), fileKeyAboutZ(3, 30)});
    expectSameRotation(valueAt(*channel, 3), aboutY(30));
}

TEST(RotationTrack, OutsideTheKeysGivesTheLastKeyUnlessLooping) {
    std::vector<StudioTrackKey> keys = {fileKeyAboutZ(10, 0), fileKeyAboutZ(20, 90)};
    Ref<Channel> once = studioRotationChannel(0, keys);
    expectSameRotation(valueAt(*once, 0), aboutY(90));  // before the first key
    expectSameRotation(valueAt(*once, 25), aboutY(90));

    Ref<Channel> looping = studioRotationChannel(TRACK_LOOP, keys);
    expectSameRotation(valueAt(*looping, 35), aboutY(45));  // 35 mod 20 = 15
    expectSameRotation(valueAt(*looping, 5), aboutY(90));   // still before the first key

    Ref<RotationTrack> empty = makeRef<RotationTrack>();
    empty->prepare();
    expectSameRotation(empty->orientationAt(3), aboutY(0));
}

TEST(RotationTrack, ControlsDoNotDependOnTheSignOfANeighbour) {
    // Key 1 turns 270 degrees (a quaternion with w < 0, on the far side from
    // key 0) or -90 degrees (the same orientation, w > 0). Taking the
    // neighbour on the key's side makes both tracks' controls the same
    // rotations.
    auto controlsOf = [](double secondTurn) {
        Ref<RotationTrack> track = makeRef<RotationTrack>();
        for (int i = 0; i < 3; ++i) {
            RotationKey key;
            key.time = static_cast<float>(10 * i);
            key.axis = {0, 1, 0};
            key.angle = i == 1 ? static_cast<float>(-secondTurn * kPi / 180.0) : 0.0f;
            track->insertKey(key);
        }
        track->prepare();
        return std::pair{track->key(1).inControl, track->key(1).outControl};
    };
    auto [farIn, farOut] = controlsOf(270);
    auto [nearIn, nearOut] = controlsOf(-90);
    ASSERT_LT(quaternionDot(quaternionIdentity(), farIn), 0.0f);  // the far-side track
    expectSameRotation(farIn, nearIn);
    expectSameRotation(farOut, nearOut);
    // By hand: key 1 at -90 degrees sees key 0 45 degrees of half angle away
    // and key 2 (no turn of its own) on itself, so its incoming control lies
    // -0.5 (0.5 (45)) half-angle degrees off: at -112.5 degrees.
    expectSameRotation(nearIn, aboutY(-112.5));
}

TEST(StudioTracks, PositionSwapsAxesAndRollIsInRadians) {
    StudioTrackKey key;
    key.frame = 4;
    key.tension = 0.5f;
    key.easeTo = 0.25f;
    key.easeFrom = 0.75f;
    key.values[0] = 1;
    key.values[1] = 2;
    key.values[2] = 3;
    Ref<Channel> position = studioVectorChannel({key});
    ASSERT_TRUE(position);
    const float* p = position->evaluate(4);
    EXPECT_EQ(p[0], 1.0f);
    EXPECT_EQ(p[1], 3.0f);
    EXPECT_EQ(p[2], 2.0f);
    const Keyframe& k = *position->key(0);
    EXPECT_EQ(k.time, 4.0f);
    EXPECT_EQ(k.shape, SHAPE_TCB);
    EXPECT_EQ(k.tension, 0.5f);
    EXPECT_EQ(k.params[0], 0.75f);  // ease from
    EXPECT_EQ(k.params[1], 0.25f);  // ease to

    key.values[0] = 90;
    Ref<Channel> roll = studioRollChannel({key});
    EXPECT_FLOAT_EQ(roll->evaluate(4)[0], static_cast<float>(kPi / 2));

    EXPECT_FALSE(studioVectorChannel({}));
    EXPECT_FALSE(studioRollChannel({}));
    EXPECT_FALSE(studioRotationChannel(0, {}));
}

}  // namespace
}  // namespace kelmar
