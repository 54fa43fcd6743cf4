// wobbler's deformation of one vertex, worked out by hand for each method.

#include <gtest/gtest.h>

#include <cmath>

#include "effects/EngineFixture.h"
#include "effects/production/wobbler/Wobbler.h"

namespace kelmar {
namespace {

MeshVertex vertexAt(float x, float y, float z) { return MeshVertex{x, y, z, 0.0f, 0.0f, 1.0f, 0xFF00FF00u, 0.25f, 0.75f, 0, 0}; }

TEST(Wobbler, EachMethodMovesAKnownVertexAsWorkedOut) {
    // p = (1, 2, 2), |p| = 3, radius 0.5: R = 1.5; at wave time 0 with unit
    // multipliers sx = (sin(2/3) + 1) R (driven by z), sy = (sin(1/3) + 1) R
    // (by x), sz = (sin(2/3) + 1) R (by y).
    const float sx = (std::sin(2.0f / 3.0f) + 1.0f) * 1.5f;
    const float sy = (std::sin(1.0f / 3.0f) + 1.0f) * 1.5f;
    const float sz = sx;
    // Method 3 turns p about x by sx, then about y by sy, then about z by sz
    // (row vectors), and adds p.
    const Vec3 turned = [&] {
        const Vec3 p{1, 2, 2};
        const Vec3 ax{p.x, p.y * std::cos(sx) - p.z * std::sin(sx), p.y * std::sin(sx) + p.z * std::cos(sx)};
        const Vec3 ay{ax.x * std::cos(sy) + ax.z * std::sin(sy), ax.y, -ax.x * std::sin(sy) + ax.z * std::cos(sy)};
        const Vec3 az{ay.x * std::cos(sz) - ay.y * std::sin(sz), ay.x * std::sin(sz) + ay.y * std::cos(sz), ay.z};
        return az + p;
    }();
    const struct {
        int method;
        float radius;
        Vec3 expected;
    } cases[] = {
        {0, 0.5f, {1 * (1 + sx), 2 * (1 + sy), 2 * (1 + sz)}},
        {1, 0.5f, {1 * (1 + sx), 2 * (1 + sy), 2 * (1 + sz)}},
        {2, 0.5f, {2 + sx, 4 + sy, 4 + sz}},
        {0, 0.0f, {1, 2, 2}},  // no strength: the shape as loaded
        {2, 0.0f, {2, 4, 4}},  // ... but moving and turning add the point to itself
        {3, 0.0f, {2, 4, 4}},
        {3, 0.5f, turned},
        {4, 0.5f, {1, 2, 2}},  // not a method: untouched
        {-1, 0.5f, {1, 2, 2}},
    };
    for (const auto& c : cases) {
        const Wobbler::Wave wave{c.radius, {1, 1, 1}, {2.4f, 3.1f, 3.8f}, c.method};
        const MeshVertex out = Wobbler::deform(vertexAt(1, 2, 2), 0.0f, wave);
        const std::string what = "method " + std::to_string(c.method) + " radius " + std::to_string(c.radius);
        EXPECT_NEAR(out.x, c.expected.x, 1e-5f) << what;
        EXPECT_NEAR(out.y, c.expected.y, 1e-5f) << what;
        EXPECT_NEAR(out.z, c.expected.z, 1e-5f) << what;
        EXPECT_EQ(out.colour, 0xFF00FF00u) << what;
        EXPECT_EQ(out.u0, 0.25f) << what;
    }
}

TEST(Wobbler, NormalsStayUnitAndTheOriginStaysPut) {
    const Wobbler::Wave wave{1.8f, {5.5f, 5.5f, 5.5f}, {2.4f, 3.1f, 3.8f}, 0};
    const MeshVertex out = Wobbler::deform(vertexAt(0.3f, -0.4f, 1.2f), 1.7f, wave);
    EXPECT_NEAR(std::hypot(out.nx, out.ny, out.nz), 1.0f, 1e-5f);
    const MeshVertex origin = Wobbler::deform(vertexAt(0, 0, 0), 1.7f, wave);
    EXPECT_EQ(origin.x, 0.0f);
    EXPECT_EQ(origin.y, 0.0f);
    EXPECT_EQ(origin.z, 0.0f);
    EXPECT_EQ(origin.nz, 1.0f);
}

class WobblerLoad : public test::EngineTest {};

TEST_F(WobblerLoad, NoFileOrNoSceneIsNamedAndDrawsNothing) {
    Ref<EffectInstance> wobbler = engine_->findEffect("wobbler")->createInstance();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(wobbler->loadMedia());
    wobbler->properties().find("file")->setText("missing.lws");
    EXPECT_FALSE(wobbler->loadMedia());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("wobbler: no \"file\""), std::string::npos) << err;
    EXPECT_NE(err.find("missing.lws"), std::string::npos) << err;
    engine_->graphics().clear(ColorF{0, 0, 1, 1}, 1.0f, 0, 3);
    const std::uint64_t callsBefore = engine_->graphics().device()->stats().drawCalls;
    wobbler->renderFrame(0.1f);
    EXPECT_EQ(engine_->graphics().device()->stats().drawCalls, callsBefore) << "nothing drawn";
    test::expectRgb(pixel(320, 240), {255, 0, 0}, 0, "the screen as it was");
}

}  // namespace
}  // namespace kelmar
