// A two-bone model bent at its joint, skinned on the CPU and drawn by the
// gpu layer on Mesa: its parts show where the hand-worked matrices put them.

#include <gtest/gtest.h>

#include <cmath>

#include "gpu/DeviceFixture.h"
#include "platform/gpu/VertexFormat.h"
#include "platform/xfile/SkinnedMesh.h"
#include "xfile/XFileTestSupport.h"

namespace kelmar::test {
namespace {

using namespace gpu;

// Two quads in the z = 0 plane, 0.2 wide: the lower one (red, y 0..1) moved
// by bone 0, the upper one (green, y 1..2) by bone 1, whose joint is at y = 1.
const char kTwoBoneBar[] = R"(
Mesh Bar {
  8; -0.1;0;0;, 0.1;0;0;, 0.1;1;0;, -0.1;1;0;,  -0.1;1;0;, 0.1;1;0;, 0.1;2;0;, -0.1;2;0;;
  2; 4;0,1,2,3;, 4;4,5,6,7;;
  MeshVertexColors { 8; 0;1;0;0;1;;, 1;1;0;0;1;;, 2;1;0;0;1;;, 3;1;0;0;1;;,
                        4;0;1;0;1;;, 5;0;1;0;1;;, 6;0;1;0;1;;, 7;0;1;0;1;;; }
  SkinWeights { "Lower"; 4; 0,1,2,3; 1,1,1,1; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }
  SkinWeights { "Upper"; 4; 4,5,6,7; 1,1,1,1; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,-1,0,1;; }
}
)";

class SkinnedMeshRender : public DeviceTest {};

TEST_F(SkinnedMeshRender, TheBentUpperPartShowsWhereTheMatricesPutIt) {
    ReadX r = readText(kTwoBoneBar);
    ASSERT_TRUE(r.document) << r.problems;
    std::vector<std::unique_ptr<xfile::SkinMesh>> meshes;
    catchProblems([&](LoadProblems& p) { meshes = xfile::loadSkinMeshes(*r.document, p); });
    ASSERT_EQ(meshes.size(), 1u);
    auto bar = xfile::SkinnedMesh::generate(*meshes[0]);
    ASSERT_TRUE(bar);
    ASSERT_TRUE(bar->createBuffers(*device_));

    // Bone 1's frame sits at the joint and turns a quarter about z; its
    // offset (the file's) takes the bind pose to the joint first:
    // T(0,-1,0) x Rz(90) x T(0,1,0) sends (x, y) to (1 - y, x + 1), so the
    // upper quad (x -0.1..0.1, y 1..2) lands at x -1..0, y 0.9..1.1.
    const float quarter = std::acos(-1.0f) / 2;
    const Matrix bones[2] = {meshes[0]->bones[0].offset * matrixIdentity(),
                             meshes[0]->bones[1].offset * (matrixRotationZ(quarter) * matrixTranslation(0, 1, 0))};
    bar->update(bones);

    Device& d = *device_;
    d.clear(clearflag::Target, 0xFF000000, 1.0f, 0);
    d.setRenderState(RenderState::ZEnable, 0);
    d.setRenderState(RenderState::Lighting, 0);
    d.setRenderState(RenderState::CullMode, cull::None);
    d.setTextureStageState(0, TextureStageState::ColorOp, top::SelectArg1);
    d.setTextureStageState(0, TextureStageState::ColorArg1, ta::Diffuse);
    // World x -2..2 and y -1.5..1.5 fill the 640 x 480 target; the model
    // stands one unit lower, so the joint is at the world origin.
    d.setTransform(TransformType::Projection, matrixOrthoLH(4, 3, -1, 1));
    d.setTransform(TransformType::World, matrixTranslation(0, -1, 0));
    ASSERT_TRUE(d.beginScene());
    ASSERT_TRUE(bar->drawSubset(d, 0));
    d.endScene();

    // Pixel of world (x, y): (x / 2 + 1) / 2 x 640, (1 - y / 1.5) / 2 x 480.
    const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, black{0, 0, 0, 255};
    expectNear(pixel(320, 320), red, 2, "lower part, world (0, -0.5)");
    expectNear(pixel(240, 240), green, 2, "bent upper part, world (-0.5, 0)");
    expectNear(pixel(180, 240), green, 2, "near its tip, world (-0.875, 0)");
    expectNear(pixel(320, 160), black, 2, "where the unbent upper part would be, world (0, 0.5)");
    expectNear(pixel(128, 240), black, 2, "past the tip, world (-1.2, 0)");
    expectNear(pixel(240, 200), black, 2, "above the bent part, world (-0.5, 0.25)");
}

}  // namespace
}  // namespace kelmar::test
