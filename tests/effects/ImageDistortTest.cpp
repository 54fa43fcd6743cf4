// imagedistort: the ripple's texture coordinates against values worked out
// from the formula, and the grid drawn by the real device on Mesa in one
// draw call, opaque and additive, sampling the picture where the formula says.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "effects/EngineFixture.h"
#include "effects/builtin/imagedistort/ImageDistort.h"
#include "gfx/image/Tga.h"

namespace kelmar {
namespace {

using test::Rgb;

class ImageDistortTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (HasFatalFailure()) return;
        // Solid (200, 100, 50); and a gradient whose red is the texel column
        // and green the texel row, so a pixel tells where it was sampled.
        test::writeFileBytes(media_ / "solid.tga",
                             encodeTga(PixelBlock{4, 4, std::vector<std::uint32_t>(16, packPixel(200, 100, 50))}));
        PixelBlock gradient{256, 256, std::vector<std::uint32_t>(256 * 256)};
        for (std::uint32_t y = 0; y < 256; ++y)
            for (std::uint32_t x = 0; x < 256; ++x)
                gradient.pixels[y * 256 + x] = packPixel(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0);
        test::writeFileBytes(media_ / "gradient.tga", encodeTga(gradient));
    }

    // One imagedistort instance over a grey screen, on a fresh engine; a
    // viewport item before it pushes the view by `zoom`.
    void load(const std::string& properties, float zoom = 0.0f) {
        engine_ = nullptr;
        EngineTest::SetUp();
        test::writeFileText(media_ / "show.xml",
                            R"(<demo><layer end="100"><effect id="viewport" end="100"><property zoom=")" +
                                std::to_string(zoom) + R"("/></effect>
                               <effect id="clearscreen" end="100"><property color="0.5,0.5,0.5,1"/></effect>
                               <effect id="imagedistort" end="100">)" + properties + "</effect></layer></demo>");
        ASSERT_TRUE(engine_->loadScript("show.xml"));
    }
    ImageDistort& distort() { return static_cast<ImageDistort&>(*engine_->layerAt(0)->instanceAt(2)); }

    void drawAt(float clock) {
        engine_->setClockValue(clock);
        engine_->renderLayers();
    }
};

TEST(DistortGrid, RippleCoordinatesFollowTheFormula) {
    // Worked out in double precision from the ripple formula: at angle a the
    // rings' centre is grid point (40 - 30 sin a, 30 - 20 cos 0.7a).
    const struct {
        float angle;
        int row, column;
        float u, v;
        const char* what;
    } cases[] = {
        {0.0f, 10, 40, 0.5f, 0.5f, "the centre of the rings (dist 0)"},
        {0.0f, 42, 40, 0.5f, 0.5f, "dist 32: the sine's zero at pi"},
        {0.0f, 10, 8, 0.5f, 0.5f, "dist 32 across"},
        {0.0f, 15, 60, 0.9542669f, 0.5123453f, "a ring's slope"},
        {0.0f, 0, 0, 0.5f, 1.2872009f, "the corner: one sine for both terms"},
        {2.0f, 15, 60, -0.0041265f, 0.4862997f, "the centre moved"},
        {2.0f, 30, 40, 0.4990808f, 0.5063426f, "the middle"},
    };
    DistortGrid grid;
    ASSERT_TRUE(grid.create(nullptr, 80, 60));
    for (const auto& c : cases) {
        grid.ripple(c.angle);
        const DistortVertex& vertex = grid.vertices()[static_cast<std::size_t>(c.row) * 80 + c.column];
        EXPECT_NEAR(vertex.u, c.u, 2e-5f) << c.what;
        EXPECT_NEAR(vertex.v, c.v, 2e-5f) << c.what;
        EXPECT_EQ(vertex.x, static_cast<float>(c.column)) << c.what;
        EXPECT_EQ(vertex.y, static_cast<float>(c.row)) << c.what;
    }
}

TEST(DistortGrid, SizesWithoutACellOrBeyond16BitIndicesAreRefused) {
    const struct {
        int columns, rows;
        bool made;
    } cases[] = {{80, 60, true}, {2, 2, true}, {1, 60, false}, {80, 0, false}, {-5, 60, false}, {256, 256, true}, {257, 256, false}};
    for (const auto& c : cases) {
        DistortGrid grid;
        EXPECT_EQ(grid.create(nullptr, c.columns, c.rows), c.made) << c.columns << " x " << c.rows;
        EXPECT_EQ(grid.vertices().size(), c.made ? static_cast<std::size_t>(c.columns) * c.rows : 0u);
        grid.ripple(1.0f);  // an empty grid has nothing to move
    }
}

TEST_F(ImageDistortTest, TheAngleIsSpeedTimesLocalTimePlusOffset) {
    const struct {
        const char* speed;
        const char* offset;
        float time, angle;
        const char* what;
    } cases[] = {
        {"0", "0", 7.0f, 0.0f, "speed 0: the still pattern"},
        {"0.5", "0", 4.0f, 2.0f, "from the speed"},
        {"0.5", "2", 3.0f, 3.5f, "speed and offset"},
    };
    for (const auto& c : cases) {
        load(std::string(R"(<property imagefile="solid.tga"/><property speed=")") + c.speed +
             R"("/><property offset=")" + c.offset + R"("/>)");
        drawAt(c.time);
        DistortGrid expected;
        ASSERT_TRUE(expected.create(nullptr, 80, 60));
        expected.ripple(c.angle);
        const auto got = distort().grid().vertices();
        ASSERT_EQ(got.size(), expected.vertices().size());
        for (std::size_t k = 0; k < got.size(); ++k) {
            ASSERT_EQ(got[k].u, expected.vertices()[k].u) << c.what << ", vertex " << k;
            ASSERT_EQ(got[k].v, expected.vertices()[k].v) << c.what << ", vertex " << k;
        }
    }
}

TEST_F(ImageDistortTest, OpaqueAndAdditiveOverGreyInOneDrawCall) {
    const struct {
        int blend;
        Rgb expected;
    } cases[] = {
        {0, {200, 100, 50}},   // the picture replaces the grey
        {1, {255, 227, 177}},  // 127 + picture, saturating
    };
    for (const auto& c : cases) {
        load(R"(<property imagefile="solid.tga"/><property blend=")" + std::to_string(c.blend) + R"("/>)");
        drawAt(1.0f);
        for (auto [x, y] : {std::pair{320, 240}, {0, 0}, {639, 0}, {0, 479}, {639, 479}})
            test::expectRgb(pixel(x, y), c.expected, 1,
                            "blend " + std::to_string(c.blend) + " at " + std::to_string(x) + "," + std::to_string(y));
        const std::uint64_t callsBefore = engine_->graphics().device()->stats().drawCalls;
        distort().renderFrame(0.0f);
        EXPECT_EQ(engine_->graphics().device()->stats().drawCalls - callsBefore, 1u) << "the whole grid is one call";
    }
}

TEST_F(ImageDistortTest, TheGridCoversTheScreenUnderAnyViewOffset) {
    // Cells at the screen's edge are drawn after the others and cells wholly
    // off it not at all, judged through the view offset a viewport item sets.
    // Zoom 20 pushes the grid to 80 units from the eye: its 80 x 60 points
    // then span pixels x 62.7 ... 570.9 and y 53.4 ... 433.0 (half-height
    // 80 tan 25 deg = 37.30, half-width 49.74), edge to edge with no cell
    // missing. Zoom -20 brings it to 40 units, over the whole screen.
    const struct {
        float zoom;
        int left, top, right, bottom;  // the pixels the grid covers
    } cases[] = {
        {0.0f, 0, 0, 639, 479},
        {20.0f, 63, 54, 570, 432},
        {-20.0f, 0, 0, 639, 479},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("zoom " + std::to_string(c.zoom));
        load(R"(<property imagefile="solid.tga"/>)", c.zoom);
        drawAt(1.0f);
        const std::vector<std::uint32_t> screen = test::readBackBuffer(*engine_->graphics().device(), 640, 480);
        std::size_t greyInside = 0, pictureOutside = 0;
        for (int y = 0; y < 480; ++y) {
            for (int x = 0; x < 640; ++x) {
                const Rgb p = test::rgbOf(screen[static_cast<std::size_t>(y) * 640 + x]);
                const bool picture = std::abs(p.r - 200) <= 1 && std::abs(p.g - 100) <= 1 && std::abs(p.b - 50) <= 1;
                const int row = y;
                if (x >= c.left && x <= c.right && row >= c.top && row <= c.bottom) {
                    greyInside += picture ? 0 : 1;
                } else if (x < c.left - 1 || x > c.right + 1 || row < c.top - 1 || row > c.bottom + 1) {
                    pictureOutside += picture ? 1 : 0;
                }
            }
        }
        EXPECT_EQ(greyInside, 0u) << "pixels of the grid not showing the picture";
        EXPECT_EQ(pictureOutside, 0u) << "picture beyond the grid";
    }
}

TEST_F(ImageDistortTest, PixelsShowThePictureWhereTheRippleMovedIt) {
    // The gradient sampled at the interpolated coordinates gives red = 256u -
    // 0.5 and green = 256v - 0.5. The grid is seen head-on: pixel (px, py) is
    // grid point (40 + (px - 320) / 320 x 37.30, 30 + (240 - py) / 240 x
    // 27.98); u, v interpolated over the fan triangle holding it.
    const struct {
        float offset;
        int x, y;
        Rgb expected;
    } cases[] = {
        {0.0f, 492, 369, {244, 131, 0}},  // next to grid point (15, 60): u 0.9544, v 0.5123
        {2.0f, 320, 240, {127, 129, 0}},  // grid point (30, 40): u 0.4991, v 0.5063
    };
    for (const auto& c : cases) {
        load(R"(<property imagefile="gradient.tga"/><property speed="0"/><property offset=")" +
             std::to_string(c.offset) + R"("/>)");
        drawAt(3.0f);
        test::expectRgb(pixel(c.x, c.y), c.expected, 2, "offset " + std::to_string(c.offset));
    }
}

TEST_F(ImageDistortTest, NoPictureDrawsNothingAndStillLoads) {
    for (const char* properties : {"", R"(<property imagefile="missing.tga"/>)"}) {
        testing::internal::CaptureStderr();
        load(properties);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(distort().ready()) << properties;
        EXPECT_TRUE(distort().grid().vertices().empty()) << properties;
        drawAt(1.0f);
        test::expectRgb(pixel(320, 240), {127, 127, 127}, 1, std::string("only the grey: ") + properties);
        if (*properties) {
            EXPECT_NE(err.find("missing.tga"), std::string::npos) << err;
        }
    }
}

}  // namespace
}  // namespace kelmar
