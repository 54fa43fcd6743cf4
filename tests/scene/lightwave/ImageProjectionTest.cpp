// Projected texture coordinates against values worked out by hand from the
// projection formulas.

#include <gtest/gtest.h>

#include <cmath>

#include "scene/lightwave/ImageProjection.h"

namespace kelmar {
namespace {

TextureBlock block(std::uint16_t projection, std::uint16_t axis) {
    TextureBlock b;
    b.type = iffId("IMAP");
    b.channel = iffId("COLR");
    b.projection = projection;
    b.axis = axis;
    b.size = {2, 4, 8};
    b.centre = {1, 1, 1};
    b.wrapWidth = 1;
    b.wrapHeight = 1;
    return b;
}

TEST(ImageProjection, PlanarFollowsTheTwoAxesAcrossTheImagePlane) {
    // Corner (2, 3, 5) is d = (1, 2, 4) from the centre; sizes (2, 4, 8).
    struct Case {
        std::uint16_t axis;
        float u, v;
    } cases[] = {
        {0, 4.0f / 8 + 0.5f, 0.5f - 2.0f / 4},  // u from z, v from y
        {1, 1.0f / 2 + 0.5f, 0.5f - 4.0f / 8},  // u from x, v from z
        {2, 1.0f / 2 + 0.5f, 0.5f - 2.0f / 4},  // u from x, v from y
    };
    for (const Case& c : cases) {
        auto p = ImageProjection::fromBlock(block(PROJECTION_PLANAR, c.axis));
        ASSERT_TRUE(p);
        const TriangleUv uv = p->project({Float3{2, 3, 5}, Float3{1, 1, 1}, Float3{1, 1, 1}});
        EXPECT_FLOAT_EQ(uv[0][0], c.u) << c.axis;
        EXPECT_FLOAT_EQ(uv[0][1], c.v) << c.axis;
    }
}

TEST(ImageProjection, CylindricalAngleAndSeam) {
    auto p = ImageProjection::fromBlock(block(PROJECTION_CYLINDRICAL, 1));
    ASSERT_TRUE(p);
    p->centre = {0, 0, 0};
    p->wrapWidth = 2;
    // y axis: u = atan2(-x, z) / 2pi, v = 0.5 - y / 4.
    const TriangleUv quarter = p->project({Float3{-1, 1, 1}, Float3{0, 0, 1}, Float3{-1, 0, 0}});
    EXPECT_FLOAT_EQ(quarter[0][0], 2 * 0.125f);
    EXPECT_FLOAT_EQ(quarter[0][1], 0.5f - 0.25f);
    EXPECT_FLOAT_EQ(quarter[1][0], 0.0f);
    EXPECT_FLOAT_EQ(quarter[2][0], 2 * 0.25f);
    // Behind the cylinder: corners at about +0.45, -0.45 and +0.4 turns are
    // all far from u = 0, so the negative one moves up by a whole turn.
    const float a = static_cast<float>(0.45 * 6.283185307179586);
    const float b = static_cast<float>(0.40 * 6.283185307179586);
    const TriangleUv seam =
        p->project({Float3{-std::sin(a), 0, std::cos(a)}, Float3{std::sin(a), 0, std::cos(a)},
                    Float3{-std::sin(b), 0, std::cos(b)}});
    EXPECT_NEAR(seam[0][0], 2 * 0.45f, 1e-5f);
    EXPECT_NEAR(seam[1][0], 2 * 0.55f, 1e-5f);
    EXPECT_NEAR(seam[2][0], 2 * 0.40f, 1e-5f);
    // Without WRPW the wrap is 0 and so is every u.
    p->wrapWidth = 0;
    EXPECT_EQ(p->project({Float3{-1, 1, 1}, Float3{0, 0, 1}, Float3{-1, 0, 0}})[0][0], 0.0f);
}

TEST(ImageProjection, SphericalHeadingAndPitch) {
    auto p = ImageProjection::fromBlock(block(PROJECTION_SPHERICAL, 1));
    ASSERT_TRUE(p);
    p->centre = {0, 0, 0};
    // y axis: (h, p) of (-x, y, z). +x: h = pi/2 -> u = 0.75; -z: h = pi ->
    // u = 0.5; up 45 degrees over +z: h = 0, p = pi/4 -> u = 1, v = 0.25.
    const TriangleUv uv = p->project({Float3{1, 0, 0}, Float3{0, 0, -1}, Float3{0, 1, 1}});
    EXPECT_FLOAT_EQ(uv[0][0], 0.75f);
    EXPECT_FLOAT_EQ(uv[0][1], 0.5f);
    EXPECT_FLOAT_EQ(uv[1][0], 0.5f);
    EXPECT_FLOAT_EQ(uv[2][0], 1.0f);
    EXPECT_FLOAT_EQ(uv[2][1], 0.25f);
    // Without WRPW and WRPH (both 0) every u and v is 0.
    p->wrapWidth = p->wrapHeight = 0;
    const TriangleUv flat = p->project({Float3{1, 0, 0}, Float3{0, 0, -1}, Float3{0, 1, 1}});
    for (const auto& c : flat) {
        EXPECT_EQ(c[0], 0.0f);
        EXPECT_EQ(c[1], 0.0f);
    }
}

TEST(ImageProjection, HeadingPitchOnTheAxes) {
    const double pi = 3.141592653589793;
    struct Case {
        double x, y, z, h, p;
    } cases[] = {
        {0, 0, 0, 0, 0},      {0, -2, 0, 0, -pi / 2}, {0, 2, 0, 0, pi / 2}, {-1, 0, 0, pi / 2, 0},
        {1, 0, 0, -pi / 2, 0}, {0, 0, -1, pi, 0},     {1, 1, 1, -pi / 4, std::atan(1 / std::sqrt(2.0))},
    };
    for (const Case& c : cases) {
        const HeadingPitch hp = xyzToHeadingPitch(c.x, c.y, c.z);
        EXPECT_DOUBLE_EQ(hp.heading, c.h);
        EXPECT_DOUBLE_EQ(hp.pitch, c.p);
    }
}

TEST(ImageProjection, CubicPicksThePlaneTheTriangleFaces) {
    auto p = ImageProjection::fromBlock(block(PROJECTION_CUBIC, 0));
    ASSERT_TRUE(p);
    p->centre = {0, 0, 0};
    p->size = {2, 2, 2};
    // Facing x: u from z, v from y.
    TriangleUv uv = p->project({Float3{1, 0.5f, 0.5f}, Float3{1, 0, 0}, Float3{1, 1, 0}});
    EXPECT_FLOAT_EQ(uv[0][0], 0.75f);
    EXPECT_FLOAT_EQ(uv[0][1], 0.25f);
    // Facing y: u from z, v from x.
    uv = p->project({Float3{0.5f, 1, -0.5f}, Float3{0, 1, 0}, Float3{0, 1, 1}});
    EXPECT_FLOAT_EQ(uv[0][0], 0.25f);
    EXPECT_FLOAT_EQ(uv[0][1], 0.25f);
    // Facing z: u from x, v from y.
    uv = p->project({Float3{-0.5f, 0.5f, 1}, Float3{0, 0, 1}, Float3{1, 0, 1}});
    EXPECT_FLOAT_EQ(uv[0][0], 0.25f);
    EXPECT_FLOAT_EQ(uv[0][1], 0.25f);
}

TEST(ImageProjection, BlocksWithoutAProjectionGiveNone) {
    EXPECT_FALSE(ImageProjection::fromBlock(block(PROJECTION_UV, 0)));
    EXPECT_FALSE(ImageProjection::fromBlock(block(6, 0)));
    EXPECT_EQ(ImageProjection::fromBlock(block(PROJECTION_FRONT, 0))->kind, ImageProjection::CUBIC);
}

TEST(ImageProjection, LightWave5TexturesChooseByTypeAndFlags) {
    LightWave5Texture t;
    t.size = {2, 2, 2};
    t.textureType = "planar image map";
    t.flags = TEXTURE_AXIS_X | TEXTURE_AXIS_Y;  // both bits: u and v from z
    TriangleUv uv = ImageProjection::fromTexture(t).project({Float3{0, 0, 1}, Float3{}, Float3{}});
    EXPECT_FLOAT_EQ(uv[0][0], 1.0f);
    EXPECT_FLOAT_EQ(uv[0][1], 0.0f);
    t.textureType = "Cylindrical Image Map";
    t.flags = TEXTURE_AXIS_Z;
    ImageProjection p = ImageProjection::fromTexture(t);
    EXPECT_EQ(p.kind, ImageProjection::CYLINDRICAL);
    EXPECT_EQ(p.axis, 2);
    EXPECT_EQ(p.wrapWidth, 1.0f);
    t.textureType = "Cubic Image Map";
    EXPECT_EQ(ImageProjection::fromTexture(t).kind, ImageProjection::CUBIC);
}

}  // namespace
}  // namespace kelmar
