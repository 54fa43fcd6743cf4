// sparks: a flare's life (grows from nothing, peaks at its drawn size at
// half its life, gone at its start and end), the random values drawn at
// load in their order, the load's complaints, and one flare drawn on Mesa
// covering the square its size gives.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "effects/EngineFixture.h"
#include "effects/production/sparks/Sparks.h"
#include "gfx/image/Tga.h"

namespace kelmar {
namespace {

TEST(Flare, GrowsFromNothingPeaksAtHalfLifeAndVanishes) {
    Flare flare;
    flare.start = 1.0f;
    flare.lifetime = 2.0f;
    flare.size = 3.0f;
    const struct {
        float t;
        bool shown;
        float scale;
    } cases[] = {
        {0.5f, false, 0.0f},  {1.0f, false, 0.0f},  // not before its start, nor at it
        {1.001f, true, 0.003f}, {1.5f, true, 1.5f},
        {2.0f, true, 3.0f},                          // half its life: its full size
        {2.5f, true, 1.5f},   {2.999f, true, 0.003f},
        {3.0f, false, 0.0f},  {4.0f, false, 0.0f},  // gone at its end and after
    };
    for (const auto& c : cases) {
        const std::optional<float> scale = flare.scaleAt(c.t);
        EXPECT_EQ(scale.has_value(), c.shown) << "t " << c.t;
        if (scale && c.shown) {
            EXPECT_NEAR(*scale, c.scale, 1e-4f) << "t " << c.t;
        }
    }
}

class SparksTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (HasFatalFailure()) return;
        PixelBlock solid{4, 4, std::vector<std::uint32_t>(16, packPixel(100, 150, 200))};
        test::writeFileBytes(media_ / "flare.tga", encodeTga(solid));
    }

    static Sparks& sparks(const Loaded& loaded) { return static_cast<Sparks&>(*loaded.instance); }
};

TEST_F(SparksTest, EveryRandomValueIsDrawnAtLoadInOrder) {
    Random expected = engine_->random();
    const Loaded loaded = loadInstance("sparks", {{"texture", "flare.tga"}});
    ASSERT_TRUE(loaded.ok) << loaded.problems;
    const std::vector<Flare>& flares = sparks(loaded).flares();
    ASSERT_EQ(flares.size(), 50u);
    const Flare& first = flares[0];
    EXPECT_EQ(first.x, expected.range(0, 640));
    EXPECT_EQ(first.y, expected.range(60, 280));
    EXPECT_EQ(first.start, expected.range(0, 1));
    EXPECT_EQ(first.lifetime, expected.range(0.5f, 1.5f));
    EXPECT_EQ(first.spin, expected.range(-5, 5));
    EXPECT_EQ(first.angle, expected.range(-90, 90));
    EXPECT_EQ(first.size, expected.range(0.25f, 3.5f));
    EXPECT_EQ(flares[1].x, expected.range(0, 640));
    // With the defaults every flare has come and gone by 2.5 s.
    for (const Flare& flare : flares) EXPECT_FALSE(flare.scaleAt(2.5f).has_value());
}

TEST_F(SparksTest, LoadComplaintsNameTheProblem) {
    const struct {
        const char* texture;
        const char* count;
        bool loads;
        std::size_t flares;
        const char* said;
    } cases[] = {
        {"", "50", false, 0, "sparks: no \"texture\""},
        {"lost.tga", "50", false, 0, "lost.tga"},
        {"flare.tga", "-5", true, 0, "sparks: -5 flares asked for; making 0"},
        {"flare.tga", "2000000000", true, Sparks::kMostFlares, "making 100000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.texture) + " x " + c.count);
        const Loaded loaded = loadInstance("sparks", {{"texture", c.texture}, {"numflares", c.count}});
        EXPECT_EQ(loaded.ok, c.loads);
        expectOneLineNaming(loaded.problems, c.said);
        EXPECT_EQ(sparks(loaded).flares().size(), c.flares);
    }
}

TEST_F(SparksTest, OneFlareCoversTheSquareOfItsScale) {
    // Its square (256, 176)-(384, 304) is centred on the screen; it lives
    // from 0 to 2 s with size 1, so at 1 s it is 128 x 128 pixels, at 0.5 s
    // and 1.5 s half that, and nothing at 0 and 2 s. Its turn is random:
    // the count of lit pixels is the square's area whatever the angle.
    const Loaded loaded = loadInstance("sparks", {{"texture", "flare.tga"}, {"numflares", "1"},
                                                   {"minposx", "256"}, {"maxposx", "256"},
                                                   {"minposy", "176"}, {"maxposy", "176"},
                                                   {"startmin", "0"}, {"startmax", "0"},
                                                   {"mintime", "2"}, {"maxtime", "2"},
                                                   {"minrotspeed", "2"}, {"maxrotspeed", "2"},
                                                   {"sizemin", "1"}, {"sizemax", "1"}});
    ASSERT_TRUE(loaded.ok) << loaded.problems;
    Sparks& effect = sparks(loaded);
    const struct {
        float t;
        float side;  // pixels
    } cases[] = {{0.0f, 0.0f}, {0.5f, 64.0f}, {1.0f, 128.0f}, {1.5f, 64.0f}, {2.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE("t " + std::to_string(c.t));
        const float angleBefore = effect.flares()[0].angle;
        engine_->graphics().clear(ColorF{0, 0, 0, 1}, 1.0f, 0, 3);
        effect.localTime = c.t;
        effect.renderFrame(0.25f);
        const std::vector<std::uint32_t> pixels = test::readBackBuffer(*engine_->graphics().device(), 640, 480);
        int lit = 0;
        for (std::uint32_t p : pixels) lit += (p & 0xFFFFFF) != 0;
        EXPECT_NEAR(lit, c.side * c.side, 4 * c.side + 4);
        // Spun by 2 rad/s x 0.25 s only while it shows.
        EXPECT_FLOAT_EQ(effect.flares()[0].angle, angleBefore + (c.side > 0 ? 0.5f : 0.0f));
        if (c.side == 0) continue;
        test::expectRgb(pixel(320, 240), {100, 150, 200}, 1, "centre, the texture added to black");
        // Inside the square's inner circle all lit, outside its outer one nothing.
        const float inner = c.side / 2 - 2, outer = c.side / 2 * std::sqrt(2.0f) + 2;
        int darkInside = 0, litOutside = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const float r = std::hypot(x + 0.5f - 320, y + 0.5f - 240);
                const bool on = (pixels[y * 640 + x] & 0xFFFFFF) != 0;
                darkInside += r < inner && !on;
                litOutside += r > outer && on;
            }
        EXPECT_EQ(darkInside, 0);
        EXPECT_EQ(litOutside, 0);
    }
}

}  // namespace
}  // namespace kelmar
