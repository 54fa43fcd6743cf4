// Linear vertex fog: f = (end - d) / (end - start), clamped to 0..1, with d
// the camera-space depth (or the distance from the eye with range fog);
// colour = f x colour + (1 - f) x fog colour.
#include "DeviceFixture.h"
#include "platform/gpu/VertexFormat.h"
#include "platform/math/Matrix.h"

namespace kelmar::test {
namespace {

using namespace gpu;

class FogTest : public DeviceTest {
protected:
    // Draws one white point at camera-space (x, 0, z) with linear fog toward blue from 10 to 20
    // and returns the pixel it covers; rangeFog makes the fog use the distance from the eye
    // instead of depth.
    Rgba fogged(float x, float z, bool rangeFog) {
        Device& d = *device_;
        d.clear(clearflag::Target, 0xFF000000, 1.0f, 0);
        // 64 x 48 units on a 640 x 480 buffer is 10 pixels a unit, so x lands at column 320 + 10x.
        d.setTransform(TransformType::Projection, matrixOrthoLH(64, 48, 0.01f, 100));
        d.setRenderState(RenderState::ZEnable, 0);
        d.setRenderState(RenderState::Lighting, 0);
        d.setRenderState(RenderState::FogEnable, 1);
        d.setRenderState(RenderState::FogVertexMode, fog::Linear);
        d.setRenderState(RenderState::RangeFogEnable, rangeFog);
        d.setRenderStateFloat(RenderState::FogStart, 10);
        d.setRenderStateFloat(RenderState::FogEnd, 20);
        d.setRenderState(RenderState::FogColor, 0xFF0000FF);
        // A 6-pixel point still covers the sampled pixel after rounding.
        d.setRenderStateFloat(RenderState::PointSize, 6.0f);
        // The colour comes only from the vertex diffuse, so the fog blend is the only thing that
        // changes it.
        d.setTextureStageState(0, TextureStageState::ColorOp, top::SelectArg1);
        d.setTextureStageState(0, TextureStageState::ColorArg1, ta::Diffuse);
        d.setVertexFormat(fvf::Xyz | fvf::Diffuse);
        const ColoredVertex v{x, 0, z, 0xFFFFFFFF};
        EXPECT_TRUE(d.drawPrimitiveUP(PrimitiveType::PointList, 1, &v, sizeof v));
        return pixel(320 + static_cast<int>(10 * x), 240);
    }
};

TEST_F(FogTest, LinearFogAtStartMiddleAndEnd) {
    struct Case {
        const char* name;
        float x, z;
        bool range;
        Rgba expected;
    } cases[] = {
        {"at the start", 0, 10, false, {255, 255, 255}},
        {"half way", 0, 15, false, {128, 128, 255}},
        {"at the end", 0, 20, false, {0, 0, 255}},
        {"beyond the end", 0, 25, false, {0, 0, 255}},
        {"nearer than the start", 0, 5, false, {255, 255, 255}},
        // Depth 12: f = 0.8 -> 204; the distance (9, 0, 12) is 15: f = 0.5.
        {"depth fog off the axis", 9, 12, false, {204, 204, 255}},
        {"range fog off the axis", 9, 12, true, {128, 128, 255}},
    };
    // Half way, f = 0.5, so red and green are 0.5 x 255 = 127.5, which rounds to 128, while blue
    // stays 255 because both the white vertex and the fog have full blue.
    for (const Case& c : cases) expectNear(fogged(c.x, c.z, c.range), c.expected, 1, c.name);
}

}  // namespace
}  // namespace kelmar::test
