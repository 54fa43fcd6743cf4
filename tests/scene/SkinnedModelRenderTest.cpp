// A two-bone model bent by its animation at the joint, drawn by the model
// on Mesa: its upper part shows where the hand-worked matrices put it.

#include <gtest/gtest.h>

#include <cmath>

#include "gfx/TextureManager.h"
#include "platform/gpu/Device.h"
#include "scene/SkinnedModel.h"
#include "support/SuiteDisplayTest.h"
#include "support/DiskMedia.h"
#include "io/MediaSource.h"
#include "support/TestSupport.h"

namespace kelmar::test {
namespace {

using namespace gpu;

// A bar of two quads in z = 0, 0.2 wide: the lower (red, y 0..1) follows
// frame Lower, the upper (green, y 1..2) frame Upper at the joint y = 1,
// which the animation turns by a quarter about z. The file's quaternion
// (w, x, y, z) = (cos 45, 0, 0, -sin 45) is the +90 degree turn of the
// matrices here (the file's quaternions turn the other way).
const char kBendingBar[] = R"(xof 0303txt 0032
Frame Lower {
  Frame Upper { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,1,0,1;; } }
  Mesh Bar {
    8; -0.1;0;0;, 0.1;0;0;, 0.1;1;0;, -0.1;1;0;,  -0.1;1;0;, 0.1;1;0;, 0.1;2;0;, -0.1;2;0;;
    2; 4;0,3,2,1;, 4;4,7,6,5;;
    MeshVertexColors { 8; 0;1;0;0;1;;, 1;1;0;0;1;;, 2;1;0;0;1;;, 3;1;0;0;1;;,
                          4;0;1;0;1;;, 5;0;1;0;1;;, 6;0;1;0;1;;, 7;0;1;0;1;;; }
    SkinWeights { "Lower"; 4; 0,1,2,3; 1,1,1,1; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }
    SkinWeights { "Upper"; 4; 4,5,6,7; 1,1,1,1; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,-1,0,1;; }
  }
}
AnimationSet Bend { Animation { { Upper }
  AnimationKey { 0; 2; 0;4;0.70710678,0,0,-0.70710678;;, 100;4;0.70710678,0,0,-0.70710678;;; } } }
)";

using SkinnedModelRenderTest = SuiteDisplayTest;

TEST_F(SkinnedModelRenderTest, ASkinnedModelBentAtItsJointDrawsWhereTheMatricesPutIt) {
    TempDir dir;
    writeFileText(dir / "bar.x", kBendingBar);
    Ref<TextureManager> textures = graphics_->createTextureManager(makeRef<MediaSource>());
    SkinnedModel model;
    ASSERT_TRUE(model.load(test::diskMedia(), textures.get(), (dir / "bar.x").string()));
    // The joint at the world origin: the model one unit down.
    model.setPosition(0, -1, 0);

    Device& d = *graphics_->device();
    d.clear(clearflag::Target, 0xFF000000, 1.0f, 0);
    d.setRenderState(RenderState::ZEnable, 0);
    d.setRenderState(RenderState::Lighting, 0);
    d.setTextureStageState(0, TextureStageState::ColorOp, top::SelectArg1);
    d.setTextureStageState(0, TextureStageState::ColorArg1, ta::Diffuse);
    // World x -2..2 and y -1.5..1.5 fill the 640 x 480 target.
    d.setTransform(TransformType::View, matrixIdentity());
    d.setTransform(TransformType::Projection, matrixOrthoLH(4, 3, -1, 1));
    ASSERT_TRUE(d.beginScene());
    // The model culls counter-clockwise triangles; the quads run clockwise as seen.
    FrameContext context;
    context.time = 1.0f;
    EXPECT_TRUE(model.draw(context));
    d.endScene();

    // Upper bone: offset T(0,-1,0), frame Rz(90) x T(0,1,0), root T(0,-1,0):
    // (x, y) goes to (1 - y, x); the upper quad (x -0.1..0.1, y 1..2) to
    // x -1..0, y -0.1..0.1. Lower bone: (x, y) to (x, y - 1).
    // Pixel of world (x, y): (x / 2 + 1) / 2 x 640, (1 - y / 1.5) / 2 x 480.
    const Rgb red{255, 0, 0}, green{0, 255, 0}, black{0, 0, 0};
    expectRgb(pixel(320, 320), red, 2, "lower part, world (0, -0.5)");
    expectRgb(pixel(240, 240), green, 2, "bent upper part, world (-0.5, 0)");
    expectRgb(pixel(180, 240), green, 2, "near its tip, world (-0.875, 0)");
    expectRgb(pixel(320, 160), black, 2, "where the unbent upper part would be, world (0, 0.5)");
    expectRgb(pixel(128, 240), black, 2, "past the tip, world (-1.2, 0)");
}

}  // namespace
}  // namespace kelmar::test
