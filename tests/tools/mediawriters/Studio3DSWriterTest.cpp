// 3D Studio files written by the media writer, read and built by the
// engine's loader on the real device: counts, the axis swap both ways,
// material groups and flags, node hierarchy, and tracks whose turns are
// stored relative to the key before.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "mediawriters/Shapes.h"
#include "mediawriters/Studio3DSWriter.h"
#include "platform/math/Angles.h"
#include "scene/MeshVertex.h"
#include "scene/studio3ds/Studio3DSLoader.h"
#include "support/SuiteDisplayTest.h"
#include "support/TestSupport.h"

namespace kelmar::media {
namespace {

class Studio3DSWriter : public test::SuiteDisplayTest {};

void expectNear(const Vec3& a, const Vec3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

TEST_F(Studio3DSWriter, ScenesBuildWithTheirMaterialsHierarchyAndMotions) {
    Studio3DSScene s;
    Studio3DSMaterial red;
    red.name = "Red";
    red.diffuse = {1.0f, 0.0f, 0.0f};
    red.twoSided = true;
    red.texture = "crate.tga";
    Studio3DSMaterial glow;
    glow.name = "Glow";
    glow.diffuse = {0.0f, 0.5f, 1.0f};
    glow.additive = true;
    s.materials = {red, glow};

    Mesh crate = box(1.0f, 1.0f, 1.0f);
    for (std::size_t t = 0; t < 2; ++t) crate.triangleGroups[t] = 1;  // the front face glows
    s.meshes = {{"Crate", crate, {"Red", "Glow"}}, {"Ring", torus(1.0f, 0.2f, 12, 6), {"Glow"}}};
    s.cameras = {{.name = "Cam", .position = {0, 2, -10}, .target = {0, 0, 0}, .lens = 40.0f}};
    s.lights = {{.name = "Lamp", .position = {5, 5, -5}, .colour = {1.0f, 0.9f, 0.8f}}};

    // Absolute orientations: a quarter turn about y, then a further quarter
    // turn about x on top of it.
    const Quaternion turnY = quaternionRotationAxis({0, 1, 0}, kPi / 2);
    const Quaternion turnYX = quaternionMultiply(turnY, quaternionRotationAxis({1, 0, 0}, kPi / 2));
    Studio3DSNode crateNode{.kind = Studio3DSNodeKind::mesh, .name = "Crate"};
    crateNode.position = {{0, {0, 0, 0}}, {10, {4, 0, 0}}};
    crateNode.rotation = {{0, quaternionIdentity()}, {10, turnY}, {20, turnYX}};
    Studio3DSNode ringNode{.kind = Studio3DSNodeKind::mesh, .name = "Ring", .parent = 0};
    ringNode.position = {{0, {0, 2, 0}}};
    Studio3DSNode lampNode{.kind = Studio3DSNodeKind::omniLight, .name = "Lamp"};
    lampNode.position = {{0, {5, 5, -5}}};
    Studio3DSNode camNode{.kind = Studio3DSNodeKind::camera, .name = "Cam"};
    camNode.position = {{0, {0, 2, -10}}};
    Studio3DSNode targetNode{.kind = Studio3DSNodeKind::cameraTarget, .name = "Cam"};
    targetNode.position = {{0, {0, 0, 0}}};
    s.nodes = {crateNode, ringNode, lampNode, camNode, targetNode};

    const std::vector<std::uint8_t> bytes = writeStudio3DS(s);
    auto loader = makeRef<Studio3DSLoader>();
    std::FILE* quiet = std::tmpfile();
    ::testing::internal::CaptureStderr();
    loader->loadBytes(bytes.data(), bytes.size(), "written.3ds", quiet);
    const Ref<Scene> scene = loader->build(nullptr, TextureLoadParams::single());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    std::fclose(quiet);

    // The file as read: the swap to z up, v up the picture, material groups.
    const kelmar::Studio3DSScene* d = loader->description();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->meshes.size(), 2u);
    const EditorMesh& m = d->meshes[0];
    ASSERT_EQ(m.vertices.size(), crate.positions.size());
    ASSERT_EQ(m.faces.size(), crate.triangles.size());
    EXPECT_FLOAT_EQ(m.vertices[5].position.y, crate.positions[5].z);
    EXPECT_FLOAT_EQ(m.vertices[5].position.z, crate.positions[5].y);
    EXPECT_FLOAT_EQ(m.vertices[5].v, 1.0f - crate.uvs[5].y);
    EXPECT_EQ(m.faces[0].materialIndex, 1);
    EXPECT_EQ(m.faces[2].materialIndex, 0);
    ASSERT_EQ(d->materials.size(), 2u);
    ASSERT_TRUE(d->materials[0].textureMap);
    EXPECT_EQ(d->materials[0].textureMap->name, "crate.tga");
    EXPECT_FLOAT_EQ(d->cameras[0].lens, 40.0f);
    EXPECT_NEAR(d->lights[0].colour.g, 0.9f, 1e-6f);

    // The scene built: one object per node, in node order.
    ASSERT_TRUE(scene);
    ASSERT_EQ(scene->objectCount(), 5u);
    auto* builtCrate = static_cast<SceneMesh*>(scene->objectAt(0));
    ASSERT_EQ(builtCrate->kind(), KIND_MESH);
    EXPECT_EQ(scene->objectAt(1)->parent(), builtCrate);
    EXPECT_EQ(scene->objectAt(2)->kind(), KIND_LIGHT);
    EXPECT_EQ(scene->objectAt(3)->kind(), KIND_CAMERA);
    EXPECT_EQ(scene->objectAt(3)->target(), scene->objectAt(4));

    ASSERT_EQ(builtCrate->partCount(), 2u);
    Material* redMaterial = builtCrate->partAt(0)->material();
    Material* glowMaterial = builtCrate->partAt(1)->material();
    EXPECT_EQ(redMaterial->cullMode(), gpu::cull::None);  // both sides
    EXPECT_EQ(redMaterial->blendMode(), BLEND_OPAQUE);
    EXPECT_FLOAT_EQ(redMaterial->diffuse().r, 1.0f);
    EXPECT_EQ(glowMaterial->blendMode(), BLEND_ADD);
    EXPECT_EQ(glowMaterial->cullMode(), gpu::cull::CounterClockwise);

    // Fronts still face out after the mirrored axes and reversed faces.
    void* data = nullptr;
    ASSERT_TRUE(builtCrate->vertexBuffer()->lock(0, 0, &data, gpu::lock::ReadOnly));
    const auto* vertices = static_cast<const MeshVertex*>(data);
    for (std::uint32_t i = 0; i < builtCrate->vertexBuffer()->vertexCount(); ++i) {
        const MeshVertex& v = vertices[i];
        EXPECT_GT(v.nx * v.x + v.ny * v.y + v.nz * v.z, 0.0f) << i;
    }
    builtCrate->vertexBuffer()->unlock();

    // Motions: at each key the crate sits and turns as written.
    const struct {
        float frame;
        Vec3 position;
        Quaternion orientation;
    } keys[] = {{0, {0, 0, 0}, quaternionIdentity()}, {10, {4, 0, 0}, turnY}, {20, {4, 0, 0}, turnYX}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.frame);
        FrameContext ctx{0, k.frame, 0.0f};
        scene->update(ctx);
        const Matrix& world = builtCrate->world();
        expectNear(vec3TransformCoord({0, 0, 0}, world), k.position, "position");
        const Matrix expected = matrixRotationQuaternion(k.orientation);
        expectNear(vec3TransformNormal({1, 0, 0}, world), vec3TransformNormal({1, 0, 0}, expected), "x axis");
        expectNear(vec3TransformNormal({0, 1, 0}, world), vec3TransformNormal({0, 1, 0}, expected), "y axis");
        // The ring rides two units up the crate's own y axis.
        expectNear(vec3TransformCoord({0, 0, 0}, scene->objectAt(1)->world()), vec3TransformCoord({0, 2, 0}, world),
                   "ring");
    }
    // The camera's world is its view: the target straight ahead, as far as
    // the camera is from it.
    expectNear(vec3TransformCoord({0, 0, 0}, scene->objectAt(3)->world()), {0, 0, std::sqrt(104.0f)}, "camera");
}

TEST(Studio3DSWriterLimits, AMeshBeyondTheFormatsCountsIsRefusedByName) {
    Studio3DSScene s;
    s.meshes = {{"Huge", sphere(1.0f, 400, 200), {}}};
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(writeStudio3DS(s).empty());
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("\"Huge\""), std::string::npos);
}

TEST(Studio3DSWriterLimits, StillScenesGetANodePerObject) {
    Studio3DSScene s;
    s.meshes = {{"Ball", sphere(1.0f, 8, 4), {}}};
    s.cameras = {{.name = "Cam"}};
    s.lights = {{.name = "Spot", .spot = true}};
    const std::vector<std::uint8_t> bytes = writeStudio3DS(s);
    auto loader = makeRef<Studio3DSLoader>();
    loader->loadBytes(bytes.data(), bytes.size(), "still.3ds", nullptr);
    ASSERT_NE(loader->description(), nullptr);
    std::vector<std::uint32_t> kinds;
    for (const KeyframerNode& n : loader->description()->nodes) kinds.push_back(n.kind);
    EXPECT_EQ(kinds, (std::vector<std::uint32_t>{NODE_MESH, NODE_SPOT_LIGHT, NODE_SPOT_TARGET, NODE_CAMERA,
                                                 NODE_CAMERA_TARGET}));
}

}  // namespace
}  // namespace kelmar::media
