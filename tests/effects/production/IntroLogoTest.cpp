// intrologo: the flare's path, and on Mesa the logo (green) shown only where
// the small flare (red, like the large one) marked the stencil in earlier
// frames: nothing on the first frame, exactly the marked square after it,
// and a revealed area that only ever grows.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "effects/EngineFixture.h"
#include "effects/production/intrologo/IntroLogo.h"
#include "gfx/image/Tga.h"

namespace kelmar {
namespace {

TEST(FlarePath, StartsAtItsCornerSmall) {
    const FlarePath start = flarePathAt(0.0f);
    EXPECT_FLOAT_EQ(start.x, 200.0f);
    EXPECT_FLOAT_EQ(start.y, 350.0f);
    EXPECT_NEAR(128.0f * start.markScale, 15.36f, 1e-4f);
    EXPECT_FLOAT_EQ(start.glowScale, 2.0f);
    EXPECT_FLOAT_EQ(start.glowAngle, 0.0f);
    const FlarePath later = flarePathAt(1.0f);
    EXPECT_NEAR(later.x, 368.29f, 0.01f);
    EXPECT_NEAR(later.y, 286.56f, 0.01f);
    EXPECT_NEAR(later.glowAngle, 20.0f * std::sin(0.1f), 1e-5f);
}

class IntroLogoTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (HasFatalFailure()) return;
        std::filesystem::create_directories(dir_);
        writeSolid("tarnwick.tga", 0, 200, 0);
        writeSolid("flare.tga", 255, 0, 0);
    }

    void writeSolid(const char* name, int r, int g, int b) {
        PixelBlock solid{4, 4, std::vector<std::uint32_t>(16, packPixel(r, g, b))};
        test::writeFileBytes(dir_ / name, encodeTga(solid));
    }

    // One frame at time t over black (colour only: the stencil keeps its
    // marks); which pixels show the logo.
    std::vector<bool> logoAfterFrame(EffectInstance& logo, float t) {
        engine_->graphics().clear(ColorF{0, 0, 0, 1}, 1.0f, 0, gpu::clearflag::Target);
        logo.localTime = t;
        logo.renderFrame(0.02f);
        const std::vector<std::uint32_t> pixels = test::readBackBuffer(*engine_->graphics().device(), 640, 480);
        std::vector<bool> green(pixels.size());
        for (std::size_t i = 0; i < pixels.size(); ++i) green[i] = ((pixels[i] >> 8) & 0xFF) > 100;
        return green;
    }

    const std::filesystem::path dir_ = media_.path() / "media";
};

TEST_F(IntroLogoTest, TheLogoShowsOnlyWhereTheSmallFlareHasBeen) {
    const Loaded loaded = loadInstance("intrologo");
    ASSERT_TRUE(loaded.ok) << loaded.problems;
    // At p = 1 the small flare's square, 128 x (sin 1 + 2) x 0.06 = 21.8
    // wide, is centred on (432.29, 350.56) of the virtual screen: pixel
    // column 432.29, row 480 - 350.56 = 129.44, inside the logo's band.
    const std::vector<bool> first = logoAfterFrame(*loaded.instance, 1.0f);
    EXPECT_EQ(std::count(first.begin(), first.end(), true), 0) << "the first frame shows none of the logo";
    const std::vector<bool> second = logoAfterFrame(*loaded.instance, 1.0f);
    const float cx = 432.29f, cy = 129.44f, half = 10.9f;
    int wrong = 0, shown = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const float dx = std::fabs(x + 0.5f - cx), dy = std::fabs(y + 0.5f - cy);
            const bool on = second[static_cast<std::size_t>(y * 640 + x)];
            shown += on;
            if (dx < half - 1 && dy < half - 1) wrong += !on;
            if (dx > half + 1 || dy > half + 1) wrong += on;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_NEAR(shown, 21.8 * 21.8, 4 * 21.8);
}

TEST_F(IntroLogoTest, TheRevealedLogoNeverShrinks) {
    const Loaded loaded = loadInstance("intrologo");
    ASSERT_TRUE(loaded.ok) << loaded.problems;
    std::vector<bool> before = logoAfterFrame(*loaded.instance, 0.5f);
    std::size_t previousCount = 0;
    for (float t = 0.75f; t <= 4.0f; t += 0.25f) {
        SCOPED_TRACE("t " + std::to_string(t));
        const std::vector<bool> now = logoAfterFrame(*loaded.instance, t);
        int lost = 0;
        for (std::size_t i = 0; i < now.size(); ++i) lost += before[i] && !now[i];
        EXPECT_EQ(lost, 0);
        const auto count = static_cast<std::size_t>(std::count(now.begin(), now.end(), true));
        EXPECT_GE(count, previousCount);
        previousCount = count;
        before = now;
    }
    EXPECT_GT(previousCount, 2000u) << "the path has revealed a good part by now";
}

TEST_F(IntroLogoTest, EitherPictureMissingIsNamed) {
    for (const char* missing : {"tarnwick.tga", "flare.tga"}) {
        engine_ = nullptr;  // a fresh engine: textures are kept by name
        SetUp();
        std::filesystem::remove(dir_ / missing);
        const Loaded loaded = loadInstance("intrologo");
        EXPECT_FALSE(loaded.ok) << missing;
        expectOneLineNaming(loaded.problems, std::string("media/") + missing);
        engine_->graphics().clear(ColorF{0, 0, 1, 1}, 1.0f, 0, 3);
        loaded.instance->renderFrame(0.02f);
        test::expectRgb(pixel(320, 240), {255, 0, 0}, 0, "nothing drawn");
    }
}

}  // namespace
}  // namespace kelmar
