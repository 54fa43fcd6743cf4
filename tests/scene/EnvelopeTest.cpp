/*
 * Tests for the LightWave envelope readers and for the animation channels built from their output.
 * Helpers write LightWave 6 envelope and motion text. LineReader feeds that text to readEnvelope
 * and readMotion. channelFromEnvelope or channelsFromEnvelopeGroup then turns the parsed envelopes
 * into Channel objects, which the tests evaluate at chosen times. LightWave 5 motions go through
 * readLightWave5Envelope and then motionFromLightWave5Envelope or channelFromLightWave5Envelope.
 * Most parse tests also read one more line, to check that the reader stopped just after its block.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>

#include "scene/lightwave/Envelope.h"
#include "scene/lightwave/EnvelopeChannels.h"
#include "support/RealFiles.h"
#include "support/TestSupport.h"

namespace kelmar {
namespace {

constexpr float kHalfPi = std::numbers::pi_v<float> / 2;

// A LightWave 6 envelope block; each key is "value time shape p1 p2 p3 p4 p5".
std::string envelopeBlock(const std::vector<std::string>& keys, int pre = 1, int post = 1) {
    std::ostringstream s;
    // The key count comes before the keys; the empty-block test writes 0 here and still expects
    // the reader to stop after the closing brace.
    s << "{ Envelope\n  " << keys.size() << "\n";
    // Each key line gets an extra trailing 0 after the caller's eight fields.
    for (const std::string& k : keys) s << "  Key " << k << " 0\n";
    // The two numbers become preBehaviour and postBehaviour, both 1 unless the caller passes
    // others.
    s << "  Behaviors " << pre << " " << post << "\n}\n";
    return s.str();
}

std::string motionBlock(const std::vector<std::string>& envelopes) {
    std::ostringstream s;
    s << "NumChannels " << envelopes.size() << "\n";
    // Channels are numbered from 0 in the order given, so the position in the vector decides the
    // component; the nine-channel tests use x, y, z, heading, pitch, bank, sx, sy, sz.
    for (std::size_t i = 0; i < envelopes.size(); ++i) s << "Channel " << i << "\n" << envelopes[i];
    return s.str();
}

std::string constantEnvelope(float value) {
    // A single key at time 0 with shape 0, so the envelope evaluates to the same value at any
    // time; std::to_string writes -0.5 as -0.500000.
    return envelopeBlock({std::to_string(value) + " 0 0 0 0 0 0 0"});
}

// The shape decides which of p1 to p5 are kept. Shape 0 puts p1 to p3 into tension, continuity and
// bias. Shape 1 puts p4 and p5 into params. Shape 5 puts p1 to p4 into params. Shape 3 keeps none.
// The filler 9s must therefore show up nowhere.
TEST(LightWave6Envelope, KeysTakeTheParametersTheirShapeUses) {
    LineReader reader(envelopeBlock({"1 0 0 0.5 -0.5 0.25 7 7",   // TCB
                                     "2 1 1 9 9 9 0.3 0.4",       // Hermite: p4, p5
                                     "3 2 5 0.1 0.2 0.3 0.4 9",   // 2D Bezier: p1..p4
                                     "4 3 3 9 9 9 9 9"},          // linear: nothing
                                    2, 4) +
                      "After");
    Envelope e = readEnvelope(reader);
    ASSERT_EQ(e.keys.size(), 4u);
    EXPECT_EQ(e.preBehaviour, 2);
    EXPECT_EQ(e.postBehaviour, 4);
    EXPECT_FLOAT_EQ(e.keys[0].value, 1);
    EXPECT_FLOAT_EQ(e.keys[0].tension, 0.5f);
    EXPECT_FLOAT_EQ(e.keys[0].continuity, -0.5f);
    EXPECT_FLOAT_EQ(e.keys[0].bias, 0.25f);
    EXPECT_EQ(e.keys[0].params, (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_FLOAT_EQ(e.keys[1].time, 1);
    EXPECT_EQ(e.keys[1].tension, 0.0f);
    EXPECT_EQ(e.keys[1].params, (std::array<float, 4>{0.3f, 0.4f, 0, 0}));
    EXPECT_EQ(e.keys[2].params, (std::array<float, 4>{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(e.keys[3].shape, SHAPE_LINEAR);
    EXPECT_EQ(e.keys[3].params, (std::array<float, 4>{0, 0, 0, 0}));
    // The block's closing line was consumed, nothing more.
    ASSERT_TRUE(reader.readLine());
    EXPECT_EQ(reader.line(), "After");
}

TEST(LightWave6Envelope, EmptyAndTruncatedBlocks) {
    LineReader empty(envelopeBlock({}) + "After");
    EXPECT_TRUE(readEnvelope(empty).keys.empty());
    ASSERT_TRUE(empty.readLine());
    EXPECT_EQ(empty.line(), "After");

    // A key count far beyond the data stops at the end without harm.
    LineReader truncated("{ Envelope\n  100000000\n  Key 5 0 0 0 0 0 0 0\n");
    // The claimed 100000000 keys are not reserved up front; reading stops at the end of input with
    // the one key it found, and the missing closing brace is tolerated.
    Envelope e = readEnvelope(truncated);
    ASSERT_EQ(e.keys.size(), 1u);
    EXPECT_FLOAT_EQ(e.keys[0].value, 5);
    EXPECT_FALSE(truncated.readLine());

    LineReader nothing("");
    // Empty input gives an empty envelope and an empty group rather than an error.
    EXPECT_TRUE(readEnvelope(nothing).keys.empty());
    EXPECT_TRUE(readMotion(nothing).empty());
}

TEST(LightWave6Envelope, GroupSizeDecidesTheChannels) {
    for (std::size_t size : {0u, 1u, 2u, 3u, 4u, 6u, 9u, 12u}) {
        SCOPED_TRACE(size);
        std::vector<std::string> envelopes(size, constantEnvelope(1));
        LineReader reader(motionBlock(envelopes));
        EnvelopeGroup group = readMotion(reader);
        ASSERT_EQ(group.size(), size);
        std::vector<Ref<Channel>> channels = channelsFromEnvelopeGroup(group);
        // Traced: size 6 gives 2 channels (position and rotation), size 9 gives 3, and size 4
        // gives 0.
        std::size_t expected = size == 1 || size == 3 ? 1 : size == 6 ? 2 : size == 9 ? 3 : 0;
        EXPECT_EQ(channels.size(), expected);
        for (const Ref<Channel>& c : channels) {
            ASSERT_TRUE(c);
            EXPECT_EQ(c->componentCount(), size == 1 ? 1u : 3u);
        }
    }
}

TEST(LightWave6Envelope, MatchingMotionBecomesKeyedChannelsWithRotationReordered) {
    // x, y, z, heading, pitch, bank, sx, sy, sz: two linear keys each at 0 and 2 s.
    std::vector<std::string> envelopes;
    // Envelope i ramps linearly from 0 at time 0 to i + 1 at time 2, so at time 1 every component
    // is half its end value.
    for (int i = 0; i < 9; ++i)
        envelopes.push_back(envelopeBlock({"0 0 3 0 0 0 0 0", std::to_string(i + 1) + " 2 3 0 0 0 0 0"}));
    LineReader reader(motionBlock(envelopes));
    std::vector<Ref<Channel>> channels = channelsFromEnvelopeGroup(readMotion(reader));
    ASSERT_EQ(channels.size(), 3u);
    // Heading, pitch and bank end at 4, 5 and 6 in the file, but the rotation channel holds pitch
    // first, giving 2.5, 2 and 3 at time 1.
    const float expected[3][3] = {{1, 2, 3}, {5, 4, 6}, {7, 8, 9}};  // pitch before heading
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        Channel& channel = *channels[c];
        EXPECT_EQ(channel.componentCount(), 3u);
        EXPECT_EQ(channel.keyCount(), 2u);
        // evaluate returns a pointer to componentCount floats for that time.
        const float* v = channel.evaluate(1.0f);
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(v[k], expected[c][k] / 2);
    }
}

TEST(LightWave6Envelope, EnvelopesKeyedApartAreEvaluatedEachOnItsOwn) {
    // x has three linear keys, y one, z two with a repeat behaviour.
    std::vector<std::string> envelopes = {
        envelopeBlock({"0 0 3 0 0 0 0 0", "2 1 3 0 0 0 0 0", "0 2 3 0 0 0 0 0"}),
        constantEnvelope(-0.5f),
        envelopeBlock({"0 0 3 0 0 0 0 0", "4 4 3 0 0 0 0 0"}, 1, 2),
        constantEnvelope(0), constantEnvelope(0), constantEnvelope(0),
    };
    LineReader reader(motionBlock(envelopes));
    // The position envelopes have different key times, so they become one bundle that evaluates
    // each envelope on its own.
    std::vector<Ref<Channel>> channels = channelsFromEnvelopeGroup(readMotion(reader));
    ASSERT_EQ(channels.size(), 2u);
    Channel& position = *channels[0];
    EXPECT_EQ(position.componentCount(), 4u);  // a bundle
    const float* v = position.evaluate(0.5f);
    // x at 0.5 lies halfway between 0 at time 0 and 2 at time 1, so it is 1; z lies an eighth of
    // the way from 0 to 4 over 4 s, so it is 0.5.
    EXPECT_FLOAT_EQ(v[0], 1.0f);
    EXPECT_FLOAT_EQ(v[1], -0.5f);
    EXPECT_FLOAT_EQ(v[2], 0.5f);
    EXPECT_FLOAT_EQ(v[3], 1.0f);
    v = position.evaluate(5.0f);  // x holds its last key, z repeats
    EXPECT_FLOAT_EQ(v[0], 0.0f);
    // At time 5, z's post behaviour 2 wraps back to time 1, giving 1, while x holds its last key's
    // value 0.
    EXPECT_FLOAT_EQ(v[2], 1.0f);
}

TEST(LightWave6Envelope, HermiteMotionKeepsItsTangents) {
    // x from 0 to 1 over one second, leaving key 0 with tangent 4 and arriving
    // with tangent 0: at u = 0.5 the Hermite basis gives 0.5*1 + 0.125*4 = 1.
    std::string hermite = envelopeBlock({"0 0 1 0 0 0 0 4", "1 1 1 0 0 0 0 0"});
    std::vector<std::string> envelopes = {hermite, hermite, hermite,
                                          constantEnvelope(0), constantEnvelope(0), constantEnvelope(0)};
    LineReader reader(motionBlock(envelopes));
    std::vector<Ref<Channel>> channels = channelsFromEnvelopeGroup(readMotion(reader));
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_NEAR(channels[0]->evaluate(0.5f)[0], 1.0f, 1e-6f);

    // A single envelope (and a colour) keeps its tangents in the key itself.
    LineReader single(hermite);
    Ref<Channel> value = channelFromEnvelope(readEnvelope(single));
    ASSERT_TRUE(value);
    EXPECT_EQ(value->componentCount(), 1u);
    EXPECT_NEAR(value->evaluate(0.5f)[0], 1.0f, 1e-6f);
    // params[1] holds p5, which is the tangent 4, as the parsing test's Hermite case shows.
    EXPECT_FLOAT_EQ(value->key(0)->params[1], 4.0f);
}

REAL_FILES_TEST(LightWave6Envelope, ConformanceMoveXMotion, "lws") {
    std::ifstream file(test::fixturesDir() / "lws" / "move_x.lws", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    LineReader reader(text);
    bool found = false;
    while (!found && reader.readLine()) found = reader.matchKeyword("ObjectMotion") == 0;
    ASSERT_TRUE(found);
    EnvelopeGroup group = readMotion(reader);
    ASSERT_EQ(group.size(), 9u);
    EXPECT_EQ(group[0].keys.size(), 3u);
    EXPECT_EQ(group[1].keys.size(), 1u);
    std::vector<Ref<Channel>> channels = channelsFromEnvelopeGroup(group);
    // Nine envelopes give position, rotation and scale channels, in that order.
    ASSERT_EQ(channels.size(), 3u);
    // At the key times the position is the keys' values.
    const float* p = channels[0]->evaluate(0.0f);
    EXPECT_NEAR(p[0], 0.0f, 1e-6f);
    EXPECT_NEAR(p[1], -0.04f, 1e-6f);
    EXPECT_NEAR(p[2], 0.0f, 1e-6f);
    p = channels[0]->evaluate(2.0f / 3.0f);
    EXPECT_NEAR(p[0], 2.0691125f, 1e-5f);
    p = channels[0]->evaluate(4.0f / 3.0f);
    EXPECT_NEAR(p[0], -2.3748658f, 1e-5f);
    const float* s = channels[2]->evaluate(1.0f);
    EXPECT_NEAR(s[0], 0.97975808f, 1e-6f);
    EXPECT_NEAR(s[1], 0.88587332f, 1e-6f);
    EXPECT_NEAR(s[2], 0.95491594f, 1e-6f);
}

// A LightWave 5 motion: 9 values per key.
std::string lightWave5Motion(const std::vector<std::pair<std::string, std::string>>& keys,
                             int endBehaviour) {
    std::ostringstream s;
    s << "  9\n  " << keys.size() << "\n";
    // Each key is a line of values followed by a line whose fields are frame, linear flag, tension
    // and two more.
    for (const auto& [values, frame] : keys) s << "  " << values << "\n  " << frame << "\n";
    s << "EndBehavior " << endBehaviour << "\n";
    return s.str();
}

TEST(LightWave5Envelope, MotionSplitsIntoPositionRotationInRadiansAndScale) {
    // The second key carries two extra values, 99 99, which must not shift the later fields: scale
    // z still reads 4 at frame 10.
    LineReader reader(lightWave5Motion({{"1 2 3 90 0 0 1 1 1", "0 0 0 0 0"},
                                        {"1 2 3 0 45 -90 2 3 4 99 99", "10 1 0.5 0 0"}},
                                       1) +
                      "Next");
    LightWave5Envelope e = readLightWave5Envelope(reader);
    ASSERT_EQ(e.valueCount, 9);
    ASSERT_EQ(e.keys.size(), 2u);
    EXPECT_EQ(e.keys[1].frame, 10);
    EXPECT_TRUE(e.keys[1].linear);
    EXPECT_FLOAT_EQ(e.keys[1].tension, 0.5f);
    EXPECT_EQ(e.endBehaviour, 1);
    ASSERT_TRUE(reader.readLine());
    EXPECT_EQ(reader.line(), "Next");

    LightWave5Motion motion = motionFromLightWave5Envelope(e);
    ASSERT_TRUE(motion.position && motion.rotation && motion.scale);
    // Heading 90 degrees becomes (0, pi/2, 0).
    const float* r = motion.rotation->evaluate(0.0f);
    EXPECT_FLOAT_EQ(r[0], 0.0f);
    EXPECT_FLOAT_EQ(r[1], kHalfPi);
    EXPECT_FLOAT_EQ(r[2], 0.0f);
    r = motion.rotation->evaluate(10.0f);
    EXPECT_FLOAT_EQ(r[0], kHalfPi / 2);  // pitch 45
    EXPECT_FLOAT_EQ(r[1], 0.0f);
    EXPECT_FLOAT_EQ(r[2], -kHalfPi);     // bank -90
    EXPECT_EQ(motion.rotation->key(1)->shape, SHAPE_LINEAR);
    EXPECT_EQ(motion.rotation->key(0)->shape, SHAPE_TCB);
    // A key's time is its frame number, with no conversion to seconds.
    EXPECT_FLOAT_EQ(motion.rotation->key(1)->time, 10.0f);
    const float* s = motion.scale->evaluate(10.0f);
    EXPECT_FLOAT_EQ(s[2], 4.0f);
    EXPECT_FLOAT_EQ(motion.position->evaluate(3.0f)[1], 2.0f);
}

TEST(LightWave5Envelope, EndBehaviourSetsThePostBehaviour) {
    const struct {
        int end;
        std::int32_t post;
        float at15;  // value at frame 15 of a linear ramp 0..10 over frames 0..10
    } cases[] = {{0, BEHAVIOUR_REPEAT, 5}, {1, BEHAVIOUR_CONSTANT, 10}, {2, BEHAVIOUR_OSCILLATE, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        // The text has one value and two linear keys: 0 at frame 0 and 10 at frame 10.
        LineReader reader("  1\n  2\n  0\n  0 1 0 0 0\n  10\n  10 1 0 0 0\nEndBehavior " +
                          std::to_string(c.end) + "\n");
        Ref<Channel> channel = channelFromLightWave5Envelope(readLightWave5Envelope(reader));
        ASSERT_TRUE(channel);
        EXPECT_EQ(channel->postBehaviour(), c.post);
        EXPECT_FLOAT_EQ(channel->evaluate(15.0f)[0], c.at15);
    }
}

TEST(LightWave5Envelope, NoValuesOrNoKeysGiveNoEnvelope) {
    for (const char* text : {"  0\n  3\nnext\n", "  1\n  0\nnext\n"}) {
        LineReader reader(text);
        // Even with a count of zero, both count lines are consumed, so the reader stops just
        // before next.
        LightWave5Envelope e = readLightWave5Envelope(reader);
        EXPECT_TRUE(e.keys.empty());
        EXPECT_FALSE(channelFromLightWave5Envelope(e));
        ASSERT_TRUE(reader.readLine());
        EXPECT_EQ(reader.line(), "next");
    }
    // A camera motion of six values has no scale.
    LineReader six("  6\n  1\n  1 2 3 0 0 0\n  0 0 0 0 0\nEndBehavior 1\n");
    LightWave5Motion motion = motionFromLightWave5Envelope(readLightWave5Envelope(six));
    EXPECT_TRUE(motion.position);
    EXPECT_TRUE(motion.rotation);
    // Six values per key fill position and rotation only.
    EXPECT_FALSE(motion.scale);
}

TEST(EnvelopeConversions, ZoomAndDegrees) {
    // Zoom 1 gives a 90-degree field of view and zoom 3.2 gives about 0.6058 radians.
    EXPECT_NEAR(zoomToFov(3.2f), 0.6058f, 1e-4f);
    EXPECT_NEAR(zoomToFov(1.0f), kHalfPi, 1e-6f);
    LineReader reader(envelopeBlock({"3.2 0 0 0 0 0 0 0", "1 1 0 0 0 0 0 0"}));
    Ref<Channel> zoom = channelFromEnvelope(readEnvelope(reader));
    // convertKeyValues rewrites the stored key values in place, as key(0) and key(1) then read
    // back converted.
    convertKeyValues(*zoom, zoomToFov);
    EXPECT_NEAR(zoom->key(0)->values[0], 0.6058f, 1e-4f);
    EXPECT_NEAR(zoom->key(1)->values[0], kHalfPi, 1e-6f);
    EXPECT_FLOAT_EQ(degreesToRadians(180.0f), 2 * kHalfPi);
}

}  // namespace
}  // namespace kelmar
