// lightray: the tube's facets (how many, in how many draws), the texture
// projected along its axis, where a tube lies at phase 0, the effect's load
// failures, and both tubes drawn on Mesa, added where the camera sees them.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "effects/EngineFixture.h"
#include "effects/production/lightray/LightRay.h"
#include "gfx/image/Tga.h"

namespace kelmar {
namespace {

std::vector<std::size_t> batchSizes(const TubeShape& shape) {
    std::vector<MeshVertex> scratch(LightRay::kFacetsPerDraw * 6);
    std::vector<std::size_t> sizes;
    buildTube(shape, 0.5f, 0.5f, scratch, [&](std::span<const MeshVertex> batch) { sizes.push_back(batch.size()); });
    return sizes;
}

TEST(LightRayTube, FacetsAndDrawCalls) {
    const struct {
        float segments;
        std::vector<std::size_t> batches;  // vertices per draw call
    } cases[] = {
        {0.0f, {}},
        {-3.0f, {}},
        {std::numeric_limits<float>::quiet_NaN(), {}},
        {32.0f, {192}},
        {32.5f, {198}},  // 33 facets, the last reaching past the full turn
        {100.0f, {600}},
        {250.0f, {600, 600, 300}},
        {1e9f, std::vector<std::size_t>(100, 600)},  // no more than kMostTubeFacets
    };
    for (const auto& c : cases) {
        TubeShape shape;
        shape.segments = c.segments;
        EXPECT_EQ(batchSizes(shape), c.batches) << c.segments << " segments";
    }
}

TEST(LightRayTube, TextureIsProjectedAlongTheAxis) {
    TubeShape shape;
    shape.radius = 2.0f;
    shape.halfLength = 5.0f;
    shape.segments = 7.0f;
    shape.textureTile = 3.0f;
    shape.colour = ColorF::fromRgba(1.0f, 0.5f, 0.25f, 1.0f);
    std::vector<MeshVertex> scratch(600), vertices;
    buildTube(shape, 0.675f, 0.225f, scratch,
              [&](std::span<const MeshVertex> batch) { vertices.assign(batch.begin(), batch.end()); });
    ASSERT_EQ(vertices.size(), 42u);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const MeshVertex& v = vertices[i];
        SCOPED_TRACE("vertex " + std::to_string(i));
        // On the tube's wall, at one of its ends.
        EXPECT_NEAR(std::hypot(v.x, v.y), 2.0f, 1e-5f);
        EXPECT_EQ(std::fabs(v.z), 5.0f);
        // The texture at (cos, sin) x tile / 2 about the centre, whatever the end.
        EXPECT_NEAR(v.u0, v.x / 2.0f * 1.5f + 0.675f, 1e-5f);
        EXPECT_NEAR(v.v0, v.y / 2.0f * 1.5f + 0.225f, 1e-5f);
        EXPECT_EQ(v.nz, -1.0f);
        EXPECT_EQ(v.colour, 0xFFFF7F3Fu);  // alpha, red, green, blue
    }
    // The first facet: from angle 0 to a seventh of a turn, near end first.
    EXPECT_NEAR(vertices[0].x, 2.0f, 1e-6f);
    EXPECT_EQ(vertices[0].z, -5.0f);
    EXPECT_NEAR(vertices[1].x, 2.0f * std::cos(6.2831855f / 7.0f), 1e-5f);
    EXPECT_EQ(vertices[2].z, 5.0f);
}

TEST(LightRayTube, AtPhaseZeroBothTubesLieAlike) {
    const TubePlacement p = tubePlacement(0.0f);
    EXPECT_FLOAT_EQ(p.rotation.x, 0.25f);
    EXPECT_FLOAT_EQ(p.rotation.y, 3.14f);
    EXPECT_FLOAT_EQ(p.rotation.z, 10.8f);
    EXPECT_FLOAT_EQ(p.centreU, 0.675f);
    EXPECT_FLOAT_EQ(p.centreV, 0.225f);
}

class LightRayTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (HasFatalFailure()) return;
        PixelBlock grey{4, 4, std::vector<std::uint32_t>(16, packPixel(64, 64, 64))};
        test::writeFileBytes(media_ / "rays.tga", encodeTga(grey));
    }
};

TEST_F(LightRayTest, BothTubesAddTheirWallsWhereTheCameraLooksThroughThem) {
    // At time 0 both tubes lie alike, their axis 14 degrees off the view
    // axis: the ray through the screen's centre crosses two walls of each,
    // four layers of texture (64) x colour (255, 127, 63) added to black.
    const Loaded loaded = loadInstance("lightray", {{"texture", "rays.tga"}, {"radius", "1"}, {"color", "1,0.5,0.25,1"}});
    ASSERT_TRUE(loaded.ok) << loaded.problems;
    EffectInstance& rays = *loaded.instance;
    engine_->graphics().clear(ColorF{0, 0, 0, 1}, 1.0f, 0, 3);
    rays.localTime = 0.0f;
    rays.renderFrame(0.0f);
    test::expectRgb(pixel(320, 240), {255, 128, 64}, 3, "centre: four layers");
    test::expectRgb(pixel(100, 100), {0, 0, 0}, 0, "away from the tubes");
}

TEST_F(LightRayTest, LoadFailsOnAMissingTextureWithOneLine) {
    const struct {
        const char* texture;
        const char* said;
    } cases[] = {{"", "lightray: no \"texture\""}, {"gone.tga", "gone.tga"}};
    for (const auto& c : cases) {
        const Loaded loaded = loadInstance("lightray", {{"texture", c.texture}});
        EXPECT_FALSE(loaded.ok) << c.texture;
        expectOneLineNaming(loaded.problems, c.said);
    }
    // An instance that was never loaded draws nothing either.
    Ref<EffectInstance> unloaded = engine_->findEffect("lightray")->createInstance();
    engine_->graphics().clear(ColorF{0, 0, 1, 1}, 1.0f, 0, 3);
    unloaded->renderFrame(0.0f);
    test::expectRgb(pixel(320, 240), {255, 0, 0}, 0, "never loaded");
}

}  // namespace
}  // namespace kelmar
