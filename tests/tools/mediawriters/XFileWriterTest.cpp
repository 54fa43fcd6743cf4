// DirectX .x text written by the media writer, read back by the engine's
// own .x reader: the walking character's frames, skinned mesh, materials,
// bones and walk keys arrive as written, with nothing reported.

#include <gtest/gtest.h>

#include "CharacterPose.h"
#include "scene/SkinnedModel.h"
#include "mediawriters/Character.h"
#include "mediawriters/XFileWriter.h"
#include "platform/xfile/SkinMesh.h"
#include "support/SuiteDisplayTest.h"
#include "xfile/XFileTestSupport.h"

namespace kelmar::media {
namespace {

const xfile::DataObject* child(const xfile::DataObject& parent, xfile::ObjectType type, const std::string& name = "") {
    for (const auto& c : parent.children)
        if (c.object && c.object->type == type && (name.empty() || c.object->name == name)) return c.object.get();
    return nullptr;
}

TEST(XFileWriter, TheWalkingCharacterReadsBackWhole) {
    const SkinnedCharacter character = walkingCharacter();
    XMaterial cloth;
    cloth.faceColour = {0.6f, 0.4f, 0.2f, 1.0f};
    cloth.texture = "media/monk.tga";
    XMaterial skin;
    skin.power = 5.0f;
    // Two materials for three groups: the last one given serves the third.
    const std::string text = writeXFile(characterXFile(character, "Monk", "Walk", {cloth, skin}));

    const test::ReadX read = test::readX(text);
    EXPECT_EQ(read.problems, "");
    ASSERT_TRUE(read.document);
    EXPECT_EQ(read.document->encoding, xfile::Encoding::Text);
    ASSERT_EQ(read.document->objects.size(), 3u);  // ticks, the root frame, the walk
    const xfile::DataObject& ticks = *read.document->objects[0];
    ASSERT_EQ(ticks.type, xfile::ObjectType::AnimTicksPerSecond);
    EXPECT_EQ(ticks.values[0].u, 4800u);

    // The frames nest as the bones do, each moved to its rest place.
    const xfile::DataObject& root = *read.document->objects[1];
    ASSERT_EQ(root.type, xfile::ObjectType::Frame);
    EXPECT_EQ(root.name, "Monk");
    const xfile::DataObject* hips = child(root, xfile::ObjectType::Frame, "Hips");
    ASSERT_NE(hips, nullptr);
    const xfile::DataObject* thigh = child(*hips, xfile::ObjectType::Frame, "ThighL");
    ASSERT_NE(thigh, nullptr);
    ASSERT_NE(child(*thigh, xfile::ObjectType::Frame, "ShinL"), nullptr);
    ASSERT_NE(child(*child(*hips, xfile::ObjectType::Frame, "Spine"), xfile::ObjectType::Frame, "Head"), nullptr);
    const xfile::DataObject* placement = child(*thigh, xfile::ObjectType::FrameTransformMatrix);
    ASSERT_NE(placement, nullptr);
    Matrix m;
    xfile::ValueReader values(*placement);
    ASSERT_TRUE(values.matrix(m));
    EXPECT_FLOAT_EQ(m._41, character.bones[3].offset.x);

    // The skinned mesh.
    const xfile::DataObject* meshObject = child(root, xfile::ObjectType::Mesh);
    ASSERT_NE(meshObject, nullptr);
    std::unique_ptr<xfile::SkinMesh> mesh;
    EXPECT_EQ(test::catchProblems([&](LoadProblems& p) { mesh = xfile::loadSkinMesh(*meshObject, p); }), "");
    ASSERT_TRUE(mesh);
    const Mesh& written = character.mesh;
    ASSERT_EQ(mesh->positions.size(), written.positions.size());
    EXPECT_EQ(mesh->faces.size(), written.triangles.size());
    EXPECT_FLOAT_EQ(mesh->positions[100].y, written.positions[100].y);
    ASSERT_EQ(mesh->texCoords.size(), written.uvs.size());
    EXPECT_FLOAT_EQ(mesh->texCoords[100].y, written.uvs[100].y);
    ASSERT_EQ(mesh->normals.size(), written.normals.size());
    EXPECT_FLOAT_EQ(mesh->normals[100].x, written.normals[100].x);
    EXPECT_EQ(mesh->cornerVertices[3], written.triangles[1][0]);

    ASSERT_EQ(mesh->materials.size(), 3u);
    EXPECT_EQ(mesh->materials[0].textureFile, "media/monk.tga");
    EXPECT_FLOAT_EQ(mesh->materials[0].material.diffuse.g, 0.4f);
    EXPECT_FLOAT_EQ(mesh->materials[1].material.power, 5.0f);
    EXPECT_FLOAT_EQ(mesh->materials[2].material.power, 5.0f);
    std::size_t onHead = 0;
    for (const auto& f : mesh->faces) onHead += f.material == 1;
    std::size_t headTriangles = 0;
    for (std::uint32_t g : written.triangleGroups) headTriangles += g == 1;
    EXPECT_EQ(onHead, headTriangles);

    // Every bone, with the vertices it moves and the way into its space.
    ASSERT_EQ(mesh->bones.size(), character.bones.size());
    EXPECT_EQ(mesh->maxWeightsPerVertex, 2u);
    std::vector<float> weightSum(written.positions.size(), 0.0f);
    for (std::size_t b = 0; b < mesh->bones.size(); ++b) {
        const xfile::Bone& bone = mesh->bones[b];
        EXPECT_EQ(bone.frameName, character.bones[b].name);
        for (std::size_t i = 0; i < bone.vertices.size(); ++i) weightSum[bone.vertices[i]] += bone.weights[i];
        // The offset undoes the bone's rest place: its origin goes to the model's.
        const Vec3 origin = vec3TransformCoord({0, 0, 0}, character.restWorld(b) * bone.offset);
        EXPECT_NEAR(vec3Length(origin), 0.0f, 1e-5f) << bone.frameName;
    }
    for (float w : weightSum) EXPECT_NEAR(w, 1.0f, 1e-5f);

    // The walk: one animation per bone, naming its frame, with rotation
    // (w first) and position keys at the written ticks.
    const xfile::DataObject& walk = *read.document->objects[2];
    ASSERT_EQ(walk.type, xfile::ObjectType::AnimationSet);
    EXPECT_EQ(walk.name, "Walk");
    ASSERT_EQ(walk.children.size(), character.bones.size());
    const xfile::DataObject& thighWalk = *walk.children[3].object;
    ASSERT_EQ(thighWalk.type, xfile::ObjectType::Animation);
    ASSERT_EQ(thighWalk.children.size(), 4u);  // the frame, two keys, the options
    ASSERT_TRUE(thighWalk.children[0].isReference());
    EXPECT_EQ(&thighWalk.children[0].data(), thigh);
    const xfile::DataObject& rotation = *thighWalk.children[1].object;
    ASSERT_EQ(rotation.type, xfile::ObjectType::AnimationKey);
    xfile::ValueReader keys(rotation);
    std::uint32_t type = 9, count = 0, tick = 0, n = 0;
    float w = 0, x = 0, y = 0, z = 0;
    ASSERT_TRUE(keys.u32(type) && keys.u32(count));
    EXPECT_EQ(type, 0u);
    ASSERT_EQ(count, character.walk[3].times.size());
    for (std::uint32_t k = 0; k < 3; ++k) ASSERT_TRUE(keys.u32(tick) && keys.u32(n) && keys.f32(w) && keys.f32(x) &&
                                                      keys.f32(y) && keys.f32(z));
    EXPECT_EQ(tick, 1200u);  // the third key, a quarter of a second in
    EXPECT_EQ(n, 4u);
    const Quaternion& q = character.walk[3].rotations[2];
    EXPECT_FLOAT_EQ(w, q.w);
    EXPECT_FLOAT_EQ(x, -q.x);  // stored conjugated
    EXPECT_EQ(thighWalk.children[2].object->values[0].u, 2u);  // position keys
    EXPECT_EQ(thighWalk.children[3].object->type, xfile::ObjectType::AnimationOptions);
}

class XFileWriterModel : public test::SuiteDisplayTest {};

// The engine's model effects play the file: at every key the skinned body
// stands where the character's own bones put it.
TEST_F(XFileWriterModel, TheWalkPlaysAsTheBonesPoseIt) {
    const SkinnedCharacter character = walkingCharacter();
    const std::uint32_t ticksPerSecond = 4800;
    const std::string text = writeXFile(characterXFile(character, "Monk", "Walk", {XMaterial{}, XMaterial{}},
                                                       ticksPerSecond));
    SkinnedModel model;
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(model.loadBytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), "monk.x", nullptr));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    model.setSpeed(static_cast<float>(ticksPerSecond));
    for (std::size_t k = 0; k + 1 < character.walk[0].times.size(); ++k) {
        SCOPED_TRACE(k);
        const std::vector<Vec3> expected = posedAtKey(character, k);
        Vec3 low = expected[0], high = expected[0];
        for (const Vec3& p : expected) {
            low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
        }
        model.pose(character.walk[0].times[k]);
        Vec3 min, max;
        ASSERT_TRUE(model.bounds(min, max));
        for (const auto& [got, want] : {std::pair{min, low}, std::pair{max, high}}) {
            EXPECT_NEAR(got.x, want.x, 1e-3f);
            EXPECT_NEAR(got.y, want.y, 1e-3f);
            EXPECT_NEAR(got.z, want.z, 1e-3f);
        }
    }
}

}  // namespace
}  // namespace kelmar::media
