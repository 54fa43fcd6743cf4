// The state values: depth and stencil each applied in one call, and a camera
// putting a point where the look-at and perspective formulas say.
#include "GraphicsFixture.h"
#include "gfx/DepthState.h"
#include "gfx/StencilState.h"
#include "platform/gpu/VertexFormat.h"

namespace kelmar::test {
namespace {

using namespace gpu;

class StateValues : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        Device& d = device();
        d.clear(clearflag::Target | clearflag::ZBuffer | clearflag::Stencil, 0xFF000000, 1.0f, 0);
        d.setRenderState(RenderState::Lighting, 0);
        d.setRenderState(RenderState::CullMode, cull::None);
        d.setTextureStageState(0, TextureStageState::ColorOp, top::SelectArg1);
        d.setTextureStageState(0, TextureStageState::ColorArg1, ta::Diffuse);
    }

    void drawRect(float x0, float x1, float z, Color color) {
        const ScreenVertex v[4] = {{x0, 0, z, 1, color}, {x1, 0, z, 1, color}, {x1, 480, z, 1, color}, {x0, 480, z, 1, color}};
        device().setVertexFormat(fvf::XyzRhw | fvf::Diffuse);
        EXPECT_TRUE(device().drawPrimitiveUP(PrimitiveType::TriangleFan, 2, v, sizeof(ScreenVertex)));
    }
};

// A near red rectangle over the left half, then a far green one over the
// whole picture with the depth state under test: does green show on the
// left, and did the red draw write the depth the green one met?
TEST_F(StateValues, DepthStateDecidesWhatAFartherDrawHidesBehind) {
    const struct {
        const char* name;
        DepthState first;
        DepthState second;
        Rgb left;
    } cases[] = {
        {"tested and written", DepthState::testAndWrite(), DepthState::testAndWrite(), {255, 0, 0}},
        {"ignored second draw lands over the first", DepthState::testAndWrite(), DepthState::ignored(), {0, 255, 0}},
        {"a first draw that wrote no depth hides nothing", DepthState::ignored(), DepthState::testAndWrite(), {0, 255, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        device().clear(clearflag::Target | clearflag::ZBuffer, 0xFF000000, 1.0f, 0);
        applyDepthState(device(), c.first);
        drawRect(0, 320, 0.2f, 0xFFFF0000);
        applyDepthState(device(), c.second);
        drawRect(0, 640, 0.6f, 0xFF00FF00);
        expectRgb(pixel(100, 240), c.left, 0, "left half");
        expectRgb(pixel(500, 240), {0, 255, 0}, 0, "right half");
    }
}

TEST_F(StateValues, AMarkedStencilKeepsALaterDrawOutAndOffLetsItEverywhere) {
    applyDepthState(device(), DepthState::ignored());
    applyStencilState(device(), StencilState::mark(1));
    drawRect(0, 320, 0.5f, 0xFFFF0000);
    applyStencilState(device(), StencilState::onlyWhere(0));
    drawRect(0, 640, 0.5f, 0xFF00FF00);
    expectRgb(pixel(100, 240), {255, 0, 0}, 0, "marked half keeps the first draw");
    expectRgb(pixel(500, 240), {0, 255, 0}, 0, "unmarked half");

    applyStencilState(device(), StencilState{});
    drawRect(0, 640, 0.5f, 0xFF0000FF);
    expectRgb(pixel(100, 240), {0, 0, 255}, 0, "stencil off");
}

// Eye at z = -2 looking at the origin, 90 degrees vertically, aspect 4:3:
// the point (1, 0.5, 0) is at view (1, 0.5, 2), so at x = 0.75 x 1 / 2 =
// 0.375 and y = 1 x 0.5 / 2 = 0.25 on the unit square: pixel (440, 180).
TEST_F(StateValues, TheCameraPutsAPointWhereLookAtAndPerspectiveSay) {
    graphics_->setCamera({.eye = {0, 0, -2}, .target = {0, 0, 0}, .fov = 3.14159265f / 2, .aspect = 4.0f / 3.0f,
                          .nearPlane = 0.5f, .farPlane = 10.0f});
    graphics_->setWorldTransform(matrixIdentity());
    applyDepthState(device(), DepthState::ignored());
    struct Vertex {
        float x, y, z;
        Color color;
    };
    const float h = 0.01f;  // a few pixels around the point
    const Vertex v[4] = {{1 - h, 0.5f + h, 0, 0xFFFFFFFF}, {1 + h, 0.5f + h, 0, 0xFFFFFFFF},
                         {1 + h, 0.5f - h, 0, 0xFFFFFFFF}, {1 - h, 0.5f - h, 0, 0xFFFFFFFF}};
    device().setVertexFormat(fvf::Xyz | fvf::Diffuse);
    ASSERT_TRUE(device().drawPrimitiveUP(PrimitiveType::TriangleFan, 2, v, sizeof(Vertex)));
    expectRgb(pixel(440, 180), {255, 255, 255}, 0, "the point");
    expectRgb(pixel(440, 190), {0, 0, 0}, 0, "below it");
    expectRgb(pixel(430, 180), {0, 0, 0}, 0, "left of it");
}

}  // namespace
}  // namespace kelmar::test
