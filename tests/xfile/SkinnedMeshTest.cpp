// The drawable skin mesh: vertices split by corner normal, faces fanned and
// grouped by material, every vertex skinned on the CPU from its weights.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/gpu/VertexFormat.h"
#include "platform/xfile/SkinnedMesh.h"
#include "xfile/XFileTestSupport.h"

namespace kelmar::test {
namespace {

using xfile::SkinnedMesh;

std::unique_ptr<xfile::SkinMesh> meshFrom(const std::string& body) {
    ReadX r = readText(body);
    EXPECT_TRUE(r.document) << r.problems;
    std::vector<std::unique_ptr<xfile::SkinMesh>> meshes;
    std::string problems = catchProblems([&](LoadProblems& p) { meshes = xfile::loadSkinMeshes(*r.document, p); });
    EXPECT_EQ(r.problems + problems, "");
    return meshes.empty() ? nullptr : std::move(meshes[0]);
}

void expectVec(const Vec3& v, float x, float y, float z, const std::string& what) {
    EXPECT_NEAR(v.x, x, 1e-5f) << what;
    EXPECT_NEAR(v.y, y, 1e-5f) << what;
    EXPECT_NEAR(v.z, z, 1e-5f) << what;
}

TEST(SkinnedMesh, FacesAreFannedAndGroupedByMaterial) {
    // Face 0 (a pentagon) and face 2 use material 1, face 1 material 0.
    auto mesh = meshFrom(R"(
Mesh M { 6; 0;0;0;, 1;0;0;, 2;1;0;, 1;2;0;, 0;1;0;, 5;5;5;;
  3; 5;0,1,2,3,4;, 3;0,1,4;, 3;2,3,4;;
  MeshMaterialList { 2; 3; 1, 0, 1;;
    Material { 1;0;0;1;; 0; 0;0;0;; 0;0;0;; } Material { 0;1;0;1;; 0; 0;0;0;; 0;0;0;; } }
})");
    ASSERT_TRUE(mesh);
    auto drawable = SkinnedMesh::generate(*mesh);
    ASSERT_TRUE(drawable);
    EXPECT_EQ(drawable->triangleCount(), 5u);
    EXPECT_EQ(drawable->indices(), (std::vector<std::uint32_t>{0, 1, 4,  // material 0: face 1
                                                               0, 1, 2, 0, 2, 3, 0, 3, 4,  // face 0 fanned
                                                               2, 3, 4}));
    ASSERT_EQ(drawable->attributes().size(), 2u);
    const xfile::AttributeRange& a0 = drawable->attributes()[0];
    const xfile::AttributeRange& a1 = drawable->attributes()[1];
    EXPECT_EQ(a0.attribId, 0u);
    EXPECT_EQ(a0.faceStart, 0u);
    EXPECT_EQ(a0.faceCount, 1u);
    EXPECT_EQ(a0.vertexStart, 0u);
    EXPECT_EQ(a0.vertexCount, 5u);
    EXPECT_EQ(a1.attribId, 1u);
    EXPECT_EQ(a1.faceStart, 1u);
    EXPECT_EQ(a1.faceCount, 4u);
    // Unused vertex 5 stays in the buffer (indices keep the file's numbering).
    EXPECT_EQ(drawable->vertexCount(), 6u);
    EXPECT_EQ(drawable->vertexFormat(), gpu::fvf::Xyz | gpu::fvf::Normal | gpu::fvf::Tex1);
}

TEST(SkinnedMesh, CornersWithTheirOwnNormalsGetTheirOwnVerticesThatFollowTheSameWeights) {
    // Two faces meeting at vertices 0 and 2 with different normals: both are
    // copied for the second face, and a copy is moved by its original's bone.
    auto mesh = meshFrom(R"(
Mesh M { 4; 0;0;0;, 1;0;0;, 0;1;0;, 0;0;1;;
  2; 3;0,1,2;, 3;0,2,3;;
  MeshNormals { 2; 0;0;-1;, -1;0;0;; 2; 3;0,0,0;, 3;1,1,1;; }
  SkinWeights { "B"; 1; 0; 1.0; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }
})");
    ASSERT_TRUE(mesh);
    auto drawable = SkinnedMesh::generate(*mesh);
    ASSERT_TRUE(drawable);
    ASSERT_EQ(drawable->vertexCount(), 6u);
    EXPECT_EQ(drawable->indices(), (std::vector<std::uint32_t>{0, 1, 2, 4, 5, 3}));
    EXPECT_EQ(drawable->fileVertex(4), 0u);
    EXPECT_EQ(drawable->fileVertex(5), 2u);
    expectVec(drawable->normal(0), 0, 0, -1, "first normal of vertex 0");
    expectVec(drawable->normal(4), -1, 0, 0, "its copy's normal");
    const Matrix bones[1] = {matrixTranslation(3, 0, 0)};
    drawable->update(bones);
    expectVec(drawable->position(0), 3, 0, 0, "vertex 0 moved by its bone");
    expectVec(drawable->position(4), 3, 0, 0, "its copy moved the same way");
    expectVec(drawable->position(1), 1, 0, 0, "a vertex no bone moves stays");
}

TEST(SkinnedMesh, VerticesBlendTheirBonesByWeight) {
    // Vertex 0 is half bone 0 (a shift by +2 in x), half bone 1 (a quarter
    // turn about z: row vectors turn (x, y) into (-y, x)).
    auto mesh = meshFrom(R"(
Mesh M { 3; 1;0;0;, 0;1;0;, 0;0;1;;
  1; 3;0,1,2;;
  MeshNormals { 1; 1;0;0;; 1; 3;0,0,0;; }
  SkinWeights { "A"; 2; 0, 2; 0.5, 1.0; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }
  SkinWeights { "B"; 2; 0, 1; 0.5, 1.0; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }
})");
    ASSERT_TRUE(mesh);
    auto drawable = SkinnedMesh::generate(*mesh);
    ASSERT_TRUE(drawable);
    const Matrix bones[2] = {matrixTranslation(2, 0, 0), matrixRotationZ(std::acos(-1.0f) / 2)};
    drawable->update(bones);
    // 0.5 (1+2, 0, 0) + 0.5 (0, 1, 0) = (1.5, 0.5, 0); its normal 0.5 (1,0,0) + 0.5 (0,1,0).
    expectVec(drawable->position(0), 1.5f, 0.5f, 0, "vertex 0");
    expectVec(drawable->normal(0), 0.5f, 0.5f, 0, "normal 0 (no translation)");
    expectVec(drawable->position(1), -1, 0, 0, "vertex 1, all bone B");
    expectVec(drawable->position(2), 2, 0, 1, "vertex 2, all bone A");
    // The bind pose comes back with identity bones: nothing accumulates.
    const Matrix identity[2] = {matrixIdentity(), matrixIdentity()};
    drawable->update(identity);
    expectVec(drawable->position(0), 1, 0, 0, "vertex 0 at rest");
}

}  // namespace
}  // namespace kelmar::test
