// Point sprites: with scaling on, the size in pixels is
// viewport height x size x sqrt(1 / (A + B d + C d^2)) for the eye distance
// d, clamped to the minimum and maximum; the sprite's texture runs from
// (0, 0) at its top-left.
#include "DeviceFixture.h"
#include "platform/gpu/VertexFormat.h"
#include "platform/math/Matrix.h"

namespace kelmar::test {
namespace {

using namespace gpu;

class PointSpriteTest : public DeviceTest {
protected:
    // All state is set on every call, so repeated calls in one test start from the same point.
    // With A = 0, B = 0 and C = 1 the scale factor is sqrt(1 / d^2) = 1 / d, so the width is 480 x
    // size / d.
    void drawSprite(float distance, float size, float minimum, Texture* texture) {
        Device& d = *device_;
        d.clear(clearflag::Target, 0xFF000000, 1.0f, 0);
        d.setTransform(TransformType::Projection, matrixOrthoLH(64, 48, 0.01f, 100));
        d.setRenderState(RenderState::ZEnable, 0);
        d.setRenderState(RenderState::Lighting, 0);
        d.setRenderState(RenderState::PointSpriteEnable, 1);
        d.setRenderState(RenderState::PointScaleEnable, 1);
        d.setRenderStateFloat(RenderState::PointSize, size);
        d.setRenderStateFloat(RenderState::PointSizeMin, minimum);
        d.setRenderStateFloat(RenderState::PointScaleA, 0);
        d.setRenderStateFloat(RenderState::PointScaleB, 0);
        d.setRenderStateFloat(RenderState::PointScaleC, 1);
        d.setTexture(0, texture);
        // Modulating by white diffuse shows the texel unchanged. With no texture bound the sprite
        // reads white.
        d.setTextureStageState(0, TextureStageState::ColorOp, top::Modulate);
        d.setTextureStageState(0, TextureStageState::ColorArg1, ta::Texture);
        d.setTextureStageState(0, TextureStageState::ColorArg2, ta::Diffuse);
        d.setVertexFormat(fvf::Xyz | fvf::Diffuse);
        // The point sits at the view's centre, pixel (320, 240), at depth `distance`.
        const ColoredVertex v{0, 0, distance, 0xFFFFFFFF};
        EXPECT_TRUE(d.drawPrimitiveUP(PrimitiveType::PointList, 1, &v, sizeof v));
    }

    // Counts pixels in centre row 240 whose colour is not black. Alpha is masked off, so only the
    // sprite's colour counts against the opaque black clear.
    int litWidthOfCentreRow() {
        const std::vector<std::uint32_t> pixels = readBack();
        int count = 0;
        for (int x = 0; x < kWidth; ++x)
            if ((pixels[240 * kWidth + x] & 0x00FFFFFF) != 0) ++count;
        return count;
    }
};

// 480 x 1 / 40 = 12, 480 x 1 / 20 = 24, 480 x 2 / 40 = 24. In the last case the minimum of 16
// exceeds 12 and wins. A tolerance of 1 allows for edge rounding.
TEST_F(PointSpriteTest, SizeFollowsTheScaleFormula) {
    struct Case {
        const char* name;
        float distance, size, minimum;
        int pixels;
    } cases[] = {
        {"480 x 1 / 40", 40, 1, 0, 12},
        {"480 x 1 / 20", 20, 1, 0, 24},
        {"480 x 2 / 40", 40, 2, 0, 24},
        {"clamped to the minimum", 40, 1, 16, 16},
    };
    for (const Case& c : cases) {
        drawSprite(c.distance, c.size, c.minimum, nullptr);
        EXPECT_NEAR(litWidthOfCentreRow(), c.pixels, 1) << c.name;
    }
}

TEST_F(PointSpriteTest, TextureRunsFromTheTopLeft) {
    Ref<Texture> texture = fourColourTexture();
    drawSprite(10, 1, 0, texture.get());  // 48 pixels around (320, 240)
    // Each probe is 10 pixels from the centre, well inside the 24-pixel half-width, and lands in a
    // different quadrant of the texture.
    expectNear(pixel(310, 230), {255, 0, 0}, 0, "top-left");
    expectNear(pixel(330, 230), {0, 255, 0}, 0, "top-right");
    expectNear(pixel(310, 250), {0, 0, 255}, 0, "bottom-left");
    expectNear(pixel(330, 250), {255, 255, 255}, 0, "bottom-right");
}

}  // namespace
}  // namespace kelmar::test
