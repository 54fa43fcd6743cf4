// The stencil buffer: a shape drawn with REPLACE marks its pixels, a later
// drawing with EQUAL lands only there.
#include "DeviceFixture.h"
#include "platform/gpu/VertexFormat.h"

namespace kelmar::test {
namespace {

using namespace gpu;

// Draws an axis-aligned rectangle from four pre-transformed screen vertices, each at depth 0 with
// rhw 1 and the given colour. The corners run around the edge from (x0,y0) to (x1,y0) to (x1,y1)
// to (x0,y1).
void drawRect(Device& d, float x0, float y0, float x1, float y1, Color color) {
    const ScreenVertex v[4] = {{x0, y0, 0, 1, color}, {x1, y0, 0, 1, color}, {x1, y1, 0, 1, color}, {x0, y1, 0, 1, color}};
    d.setVertexFormat(fvf::XyzRhw | fvf::Diffuse);
    // A fan of four vertices gives two triangles, (0,1,2) and (0,2,3), which together cover the
    // rectangle.
    EXPECT_TRUE(d.drawPrimitiveUP(PrimitiveType::TriangleFan, 2, v, sizeof(ScreenVertex)));
}

TEST_F(DeviceTest, StencilReplaceThenEqualMasksTheDrawing) {
    Device& d = *device_;
    // Colour is cleared to opaque black and stencil to 0, so every pixel starts unmarked and reads
    // {0,0,0} unless the green pass reaches it.
    d.clear(clearflag::Target | clearflag::ZBuffer | clearflag::Stencil, 0xFF000000, 1.0f, 0);
    // Depth, lighting and culling are off, and stage 0 passes the vertex colour through, so only
    // the stencil test decides which pixels are coloured.
    d.setRenderState(RenderState::ZEnable, 0);
    d.setRenderState(RenderState::Lighting, 0);
    d.setRenderState(RenderState::CullMode, cull::None);
    d.setTextureStageState(0, TextureStageState::ColorOp, top::SelectArg1);
    d.setTextureStageState(0, TextureStageState::ColorArg1, ta::Diffuse);

    d.setRenderState(RenderState::StencilEnable, 1);
    d.setRenderState(RenderState::StencilFunc, cmp::Always);
    d.setRenderState(RenderState::StencilRef, 1);
    d.setRenderState(RenderState::StencilPass, stencilop::Replace);
    // With a write mask of 0 no channel is written, so the red rectangle only sets stencil to 1
    // where it covers.
    d.setRenderState(RenderState::ColorWriteEnable, 0);  // mark only
    drawRect(d, 100, 100, 200, 200, 0xFFFF0000);

    d.setRenderState(RenderState::ColorWriteEnable, 0xF);
    d.setRenderState(RenderState::StencilFunc, cmp::Equal);
    d.setRenderState(RenderState::StencilPass, stencilop::Keep);
    drawRect(d, 0, 0, 640, 480, 0xFF00FF00);

    expectNear(pixel(150, 150), {0, 255, 0}, 0, "inside the mark");
    // Pixels 100 and 199 are coloured but 200 is not, so the rectangle from 100 to 200 covers
    // pixels 100 through 199.
    expectNear(pixel(100, 100), {0, 255, 0}, 0, "first marked pixel");
    expectNear(pixel(199, 199), {0, 255, 0}, 0, "last marked pixel");
    expectNear(pixel(200, 150), {0, 0, 0}, 0, "right of the mark");
    expectNear(pixel(300, 300), {0, 0, 0}, 0, "outside the mark");
}

TEST_F(DeviceTest, ClearingStencilNeedsStencilBits) {
    // D16 gives a depth buffer with no stencil bits.
    Ref<Surface> depthOnly = device_->createDepthStencilSurface(640, 480, Format::D16);
    ASSERT_TRUE(depthOnly);
    ASSERT_TRUE(device_->setRenderTarget(device_->getBackBuffer().get(), depthOnly.get()));
    // Clearing stencil fails, but clearing depth on the same surface succeeds, which ties the
    // failure to the missing stencil bits.
    EXPECT_FALSE(device_->clear(clearflag::Stencil, 0, 1.0f, 0));
    EXPECT_TRUE(device_->clear(clearflag::ZBuffer, 0, 1.0f, 0));
}

}  // namespace
}  // namespace kelmar::test
