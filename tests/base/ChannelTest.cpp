// Channel evaluation: every shape and behaviour at and between keys, with the
// expected values worked out by hand from the envelope formulas.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>

#include "base/Channel.h"

namespace kelmar {
namespace {

struct KeySpec {
    float time;
    float value;
    std::int32_t shape = SHAPE_TCB;
};

Ref<Channel> makeChannel(std::initializer_list<KeySpec> keys, std::int32_t pre = BEHAVIOUR_RESET,
                         std::int32_t post = BEHAVIOUR_CONSTANT) {
    auto channel = makeRef<Channel>(1u);
    for (const KeySpec& k : keys) {
        auto key = makeRef<Keyframe>(1u);
        key->time = k.time;
        key->values[0] = k.value;
        key->shape = k.shape;
        channel->addKey(key);
    }
    channel->setPreBehaviour(pre);
    channel->setPostBehaviour(post);
    return channel;
}

float at(Channel& channel, float t) {
    return channel.evaluate(t)[0];
}

TEST(Channel, EmptyAndSingleKey) {
    auto empty = makeRef<Channel>(3u);
    for (float t : {-1.0f, 0.0f, 7.5f}) {
        const float* v = empty->evaluate(t);
        EXPECT_EQ(v[0], 0.0f);
        EXPECT_EQ(v[2], 0.0f);
    }
    auto one = makeChannel({{2.0f, 4.5f}});
    for (float t : {-10.0f, 2.0f, 100.0f}) EXPECT_EQ(at(*one, t), 4.5f);
}

TEST(Channel, MissingKeyIsRefused) {
    Channel channel(1);
    EXPECT_FALSE(channel.addKey(nullptr));
    EXPECT_EQ(channel.keyCount(), 0u);
}

TEST(Channel, DefaultBehavioursResetBeforeAndHoldAfter) {
    auto c = makeChannel({{1.0f, 3.0f}, {2.0f, 5.0f}});
    EXPECT_EQ(at(*c, 0.5f), 0.0f);
    EXPECT_EQ(at(*c, 3.0f), 5.0f);
    EXPECT_EQ(at(*c, 1.0f), 3.0f);  // exactly at a key: that key's value
    EXPECT_EQ(at(*c, 2.0f), 5.0f);
}

TEST(Channel, Shapes) {
    struct Case {
        const char* what;
        Ref<Channel> channel;
        float t;
        float expected;
    };
    // TCB over 0 -> 1 -> 0 with all parameters 0: the outgoing tangent at the
    // first key is d = 1, the incoming one at the second is
    // 0.5 * ((0 - 1) + 1) = 0; at u = 0.5: h2 + h3 = 0.5 + 0.125.
    auto tcb = makeChannel({{0, 0}, {1, 1}, {2, 0}});
    // With bias 0.5 on the middle key: a = 1.5, b = 0.5, incoming =
    // 0.5 * (0.5 * -1 + 1.5 * 1) = 0.5, so 0.5 + 0.125 - 0.125 * 0.5.
    auto biased = makeChannel({{0, 0}, {1, 1}, {2, 0}});
    biased->key(1)->bias = 0.5f;
    // Hermite with explicit tangents 2 (out of key 0) and 3 (into key 1):
    // 0.5 + 0.125 * 2 - 0.125 * 3.
    auto hermite = makeChannel({{0, 0, SHAPE_HERMITE}, {1, 1, SHAPE_HERMITE}});
    hermite->key(0)->params[1] = 2.0f;
    hermite->key(1)->params[0] = 3.0f;
    auto bezier = makeChannel({{0, 0, SHAPE_BEZIER}, {1, 1, SHAPE_BEZIER}});
    bezier->key(0)->params[1] = 2.0f;
    bezier->key(1)->params[0] = 3.0f;
    auto linear = makeChannel({{0, 0, SHAPE_LINEAR}, {4, 8, SHAPE_LINEAR}});
    auto stepped = makeChannel({{0, 1}, {2, 5, SHAPE_STEPPED}});
    auto unknownShape = makeChannel({{0, 1}, {2, 5, 42}});

    const Case cases[] = {
        {"tcb", tcb, 0.5f, 0.625f},
        {"tcb bias", biased, 0.5f, 0.5625f},
        {"hermite", hermite, 0.5f, 0.375f},
        {"bezier evaluates like hermite", bezier, 0.5f, 0.375f},
        {"linear 0->8 over 4 s", linear, 3.0f, 6.0f},
        {"stepped holds the previous key", stepped, 1.9f, 1.0f},
        {"stepped reaches its key", stepped, 2.0f, 5.0f},
        {"unknown shape gives the offset only", unknownShape, 1.0f, 0.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(at(*c.channel, c.t), c.expected, 1e-6f) << c.what;
}

TEST(Channel, TwoDimensionalBezier) {
    // Time handles at the key times make x(u) = 3u^2 - 2u^3; value handles
    // 0.5 and 0.5 make y(u) = u^3 - 1.5u^2 + 1.5u. At u = 0.25, x = 0.15625
    // and y = 0.296875.
    auto c = makeChannel({{0, 0, SHAPE_BEZIER2}, {1, 1, SHAPE_BEZIER2}});
    c->key(0)->params[3] = 0.5f;
    c->key(1)->params[1] = -0.5f;
    EXPECT_NEAR(at(*c, 0.15625f), 0.296875f, 1e-3f);
    EXPECT_NEAR(at(*c, 0.5f), 0.5f, 1e-3f);
    // A time the bisection can never match still returns.
    static_cast<void>(at(*c, std::nanf("")));
}

TEST(Channel, Behaviours) {
    auto repeat = makeChannel({{0, 0}, {1, 3}, {2, 1}}, BEHAVIOUR_REPEAT, BEHAVIOUR_REPEAT);
    EXPECT_FLOAT_EQ(at(*repeat, 5.0f), at(*repeat, 1.0f));
    EXPECT_FLOAT_EQ(at(*repeat, 4.5f), at(*repeat, 0.5f));
    EXPECT_FLOAT_EQ(at(*repeat, -1.5f), at(*repeat, 0.5f));

    auto offset = makeChannel({{0, 0}, {2, 1}}, BEHAVIOUR_RESET, BEHAVIOUR_OFFSET);
    const float inside = at(*offset, 1.0f);
    EXPECT_FLOAT_EQ(at(*offset, 5.0f), inside + 2.0f);
    EXPECT_FLOAT_EQ(at(*offset, 1.0f), inside);  // the offset does not stick
    auto offsetBefore = makeChannel({{0, 0}, {2, 1}}, BEHAVIOUR_OFFSET);
    EXPECT_FLOAT_EQ(at(*offsetBefore, -1.0f), inside - 1.0f);

    auto oscillate = makeChannel({{0, 0, SHAPE_LINEAR}, {2, 2, SHAPE_LINEAR}}, BEHAVIOUR_RESET,
                                 BEHAVIOUR_OSCILLATE);
    EXPECT_FLOAT_EQ(at(*oscillate, 2.5f), 1.5f);  // odd period runs back down
    EXPECT_FLOAT_EQ(at(*oscillate, 3.0f), 1.0f);
    EXPECT_FLOAT_EQ(at(*oscillate, 4.5f), 0.5f);  // even period runs forwards

    auto linear = makeChannel({{0, 0, SHAPE_LINEAR}, {2, 4, SHAPE_LINEAR}}, BEHAVIOUR_LINEAR,
                              BEHAVIOUR_LINEAR);
    EXPECT_FLOAT_EQ(at(*linear, 3.0f), 6.0f);
    EXPECT_FLOAT_EQ(at(*linear, -1.0f), -2.0f);

    auto constant = makeChannel({{1, 3}, {2, 5}}, BEHAVIOUR_CONSTANT);
    EXPECT_EQ(at(*constant, 0.0f), 3.0f);
}

TEST(Channel, RepeatJoinsUpWhenTheFirstKeyIsNotAtZero) {
    // Keys at 1 s and 3 s: one period is 2 s, so 4.5 s plays like 2.5 s and
    // the curve is continuous where a period ends.
    auto c = makeChannel({{1, 0, SHAPE_LINEAR}, {3, 2, SHAPE_LINEAR}}, BEHAVIOUR_REPEAT, BEHAVIOUR_REPEAT);
    EXPECT_FLOAT_EQ(at(*c, 4.5f), at(*c, 2.5f));
    EXPECT_NEAR(at(*c, 3.001f), 0.001f, 1e-4f);
    auto o = makeChannel({{1, 0, SHAPE_LINEAR}, {3, 2, SHAPE_LINEAR}}, BEHAVIOUR_RESET, BEHAVIOUR_OSCILLATE);
    EXPECT_FLOAT_EQ(at(*o, 3.5f), 1.5f);  // mirrored back inside the keyed range
}

TEST(Channel, NeverWalksPastTheLastKey) {
    // Unknown behaviours and keys out of order must not read beyond the list
    // (the sanitizer run checks the reads).
    auto unknown = makeChannel({{0, 1}, {1, 2}}, 9, 9);
    EXPECT_EQ(at(*unknown, 5.0f), 2.0f);  // holds the last key
    EXPECT_TRUE(std::isfinite(at(*unknown, -5.0f)));
    auto disordered = makeChannel({{0, 0}, {2, 2}, {1, 5}}, BEHAVIOUR_OSCILLATE, BEHAVIOUR_OSCILLATE);
    for (float t = -5.0f; t < 8.0f; t += 0.25f) EXPECT_TRUE(std::isfinite(at(*disordered, t))) << t;
    // Far-away and non-finite times stay defined.
    auto repeat = makeChannel({{0, 0}, {0.001f, 1}}, BEHAVIOUR_OFFSET, BEHAVIOUR_OSCILLATE);
    for (float t : {1e30f, -1e30f, std::numeric_limits<float>::infinity(), std::nanf("")})
        static_cast<void>(at(*repeat, t));
    auto sameTime = makeChannel({{1, 1}, {1, 2}}, BEHAVIOUR_LINEAR, BEHAVIOUR_LINEAR);
    EXPECT_TRUE(std::isfinite(at(*sameTime, 3.0f)));
}

class FixedDelegate : public ChannelDelegate {
public:
    void evaluate(float time, float out[4]) override {
        for (int i = 0; i < 4; ++i) out[i] = time + static_cast<float>(i);
    }
};

TEST(Channel, DelegateAnswersWithFourValues) {
    Channel c(makeRef<FixedDelegate>());
    EXPECT_EQ(c.componentCount(), 4u);
    const float* v = c.evaluate(2.0f);
    EXPECT_EQ(v[0], 2.0f);
    EXPECT_EQ(v[3], 5.0f);
}

TEST(Channel, RangeWrapsAndCountsPeriods) {
    int n = 0;
    EXPECT_FLOAT_EQ(range(5.0f, 0.0f, 2.0f, &n), 1.0f);
    EXPECT_EQ(n, 2);
    EXPECT_FLOAT_EQ(range(-0.5f, 0.0f, 2.0f, &n), 1.5f);
    EXPECT_EQ(n, -1);
    EXPECT_FLOAT_EQ(range(7.0f, 3.0f, 3.0f, &n), 3.0f);
    EXPECT_EQ(n, 0);
}

}  // namespace
}  // namespace kelmar
