// Clearing, the state stack, colour packing and the transform setters.
#include <cmath>

#include "GraphicsFixture.h"
#include "platform/gpu/VertexFormat.h"
#include "platform/math/Matrix.h"

namespace kelmar::test {
namespace {

using namespace gpu;

// packColor scales each component by 255, truncates, and places the first in the lowest byte and
// the fourth in the highest, without masking: the third component 1.2 gives 306, which reaches bit
// 24.
TEST(ColorPacking, PacksTruncatedComponentsWithoutClamping) {
    struct Case {
        ColorF color;
        std::uint32_t packed;
    } cases[] = {
        {{0, 0, 1, 1}, 0xFFFF0000},             // bytes 255, 255, 0, 0 from the top
        {{1, 0.5f, 0.25f, 0.1f}, 0x193F7FFF},   // 25.5, 63.75, 127.5, 255 truncated
        {{0, 0, 1.2f, 0}, 306u << 16},          // 306 spills into the alpha byte
        {{0, 0, 0, 0}, 0},
        // A script's NaN reads as 0; a huge component saturates to the
        // largest or smallest 32-bit integer before it is shifted into place.
        {{NAN, NAN, NAN, NAN}, 0},
        {{1e30f, 0, 0, 0}, 0x7FFFFFFF},
        {{0, 0, INFINITY, 0}, 0xFFFF0000},       // 0x7FFFFFFF << 16
        {{-1e30f, 0, 0, 0}, 0x80000000},
    };
    for (const Case& c : cases) EXPECT_EQ(packColor(c.color), c.packed);
    // fromRgba takes red first, so red 1 lands where the third ColorF component does and packs to
    // the same value as the first case.
    EXPECT_EQ(packColor(ColorF::fromRgba(1, 0, 0, 1)), 0xFFFF0000u);
}

// Flags 0 and 8 fall outside 1 to 7, so the red from the first clear stays.
TEST_F(GraphicsTest, ClearFlagsOutsideOneToSevenDoNothing) {
    graphics_->clear({0, 0, 1, 1}, 1.0f, 0, 1);  // red
    graphics_->clear({0, 1, 0, 1}, 1.0f, 0, 0);
    expectRgb(pixel(10, 10), {255, 0, 0}, 0, "flags 0");
    graphics_->clear({0, 1, 0, 1}, 1.0f, 0, 8);
    expectRgb(pixel(10, 10), {255, 0, 0}, 0, "flags 8");
}

TEST_F(GraphicsTest, ClearThreeClearsTargetAndDepth) {
    graphics_->clear({0, 1, 0, 1}, 0.3f, 0, 3);  // green, depth 0.3
    expectRgb(pixel(10, 10), {0, 255, 0}, 0, "target");
    // Depth test less-or-equal against 0.3: a rectangle at 0.5 is hidden,
    // one at 0.2 shows.
    Device& d = device();
    d.setRenderState(RenderState::ZEnable, 1);
    d.setRenderState(RenderState::ZFunc, cmp::LessEqual);
    d.setRenderState(RenderState::CullMode, cull::None);
    d.setTextureStageState(0, TextureStageState::ColorOp, top::SelectArg1);
    d.setTextureStageState(0, TextureStageState::ColorArg1, ta::Diffuse);
    d.setVertexFormat(fvf::XyzRhw | fvf::Diffuse);
    for (float z : {0.5f, 0.2f}) {
        // Blue at depth 0.5 over x 0 to 50, magenta at 0.2 over x 100 to 150; only the magenta
        // passes the test against 0.3.
        const Color c = z > 0.3f ? 0xFF0000FF : 0xFFFF00FF;
        const float x0 = z > 0.3f ? 0.0f : 100.0f;
        const ScreenVertex v[4] = {{x0, 0, z, 1, c}, {x0 + 50, 0, z, 1, c}, {x0 + 50, 50, z, 1, c}, {x0, 50, z, 1, c}};
        d.drawPrimitiveUP(PrimitiveType::TriangleFan, 2, v, sizeof(ScreenVertex));
    }
    expectRgb(pixel(25, 25), {0, 255, 0}, 0, "behind the cleared depth");
    expectRgb(pixel(125, 25), {255, 0, 255}, 0, "in front of the cleared depth");
}

// After createDisplay the depth is 1; thirty pushes reach 31, the most it holds.
TEST_F(GraphicsTest, PushesBeyondThirtyOneOverwriteTheLastBlock) {
    Device& d = device();
    ASSERT_EQ(graphics_->stateDepth(), 1);
    // Mark each saved state with the depth it was pushed from.
    for (std::uint32_t depth = 1; depth <= 30; ++depth) {
        d.setRenderState(RenderState::TextureFactor, depth);
        graphics_->pushState();
    }
    EXPECT_EQ(graphics_->stateDepth(), 31);
    d.setRenderState(RenderState::TextureFactor, 31);
    graphics_->pushState();
    // A push at depth 31 leaves the depth at 31.
    EXPECT_EQ(graphics_->stateDepth(), 31);
    d.setRenderState(RenderState::TextureFactor, 99);
    graphics_->popState();
    EXPECT_EQ(graphics_->stateDepth(), 30);
    // The pop restores 30, the value saved by the push from depth 30, not the 31 of the extra push
    // or the 99 set after it.
    EXPECT_EQ(d.getRenderState(RenderState::TextureFactor), 30u);
    graphics_->popState();
    EXPECT_EQ(d.getRenderState(RenderState::TextureFactor), 29u);

    while (graphics_->stateDepth() > 0) graphics_->popState();
    // Block 0 holds the defaults: lighting off, vertex colour on.
    EXPECT_EQ(d.getRenderState(RenderState::Lighting), 0u);
    // Popping at depth 0 changes nothing: the depth stays 0 and TextureFactor keeps 7.
    d.setRenderState(RenderState::TextureFactor, 7);
    graphics_->popState();
    EXPECT_EQ(graphics_->stateDepth(), 0);
    EXPECT_EQ(d.getRenderState(RenderState::TextureFactor), 7u);
}

TEST_F(GraphicsTest, DefaultStates) {
    Device& d = device();
    EXPECT_EQ(d.getRenderState(RenderState::CullMode), cull::CounterClockwise);
    EXPECT_EQ(d.getRenderState(RenderState::ZFunc), cmp::LessEqual);
    EXPECT_EQ(d.getRenderState(RenderState::DiffuseMaterialSource), mcs::Color1);
    EXPECT_EQ(d.getRenderState(RenderState::SpecularMaterialSource), mcs::Material);
    // Stages 0 to 6 all start with the same filter, alpha operation and coordinate index.
    for (std::uint32_t stage = 0; stage < 7; ++stage) {
        EXPECT_EQ(d.getTextureStageState(stage, TextureStageState::MipFilter), texf::Linear);
        EXPECT_EQ(d.getTextureStageState(stage, TextureStageState::AlphaOp), top::Disable);
        EXPECT_EQ(d.getTextureStageState(stage, TextureStageState::TexCoordIndex), 0u);
    }
}

TEST_F(GraphicsTest, ViewPreMatrixAppliesFirst) {
    // The pre-matrix comes before the view transform in the product, so the translation is scaled
    // too.
    graphics_->setViewPreMatrix(matrixTranslation(0, 0, 5));
    graphics_->setViewTransform(matrixScaling(2, 2, 2));
    Matrix view;
    graphics_->getViewTransform(view);
    // (0, 0, 0) is first moved to z 5, then scaled: z 10.
    EXPECT_FLOAT_EQ(view._43, 10.0f);
    EXPECT_FLOAT_EQ(view._11, 2.0f);
}

TEST_F(GraphicsTest, PerspectiveProjectionElements) {
    // Near 1, far 101, a 90-degree field of view and aspect 2: _11 = h / 2 = 0.5, _33 = far / (far
    // - near) = 101 / 100, _43 = -near * far / (far - near) = -101 / 100.
    graphics_->setPerspective(1.0f, 101.0f, 3.14159265f / 2, 2.0f);
    Matrix p;
    graphics_->getProjectionTransform(p);
    // h = cot(pi/4) = 1.
    EXPECT_NEAR(p._11, 0.5f, 1e-6);
    EXPECT_NEAR(p._22, 1.0f, 1e-6);
    EXPECT_NEAR(p._33, 101.0f / 100.0f, 1e-6);
    EXPECT_NEAR(p._34, 1.0f, 1e-6);
    EXPECT_NEAR(p._43, -101.0f / 100.0f, 1e-6);
    EXPECT_EQ(p._44, 0.0f);
}

}  // namespace
}  // namespace kelmar::test
