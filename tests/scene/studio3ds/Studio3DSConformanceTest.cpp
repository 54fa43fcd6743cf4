// 3D Studio files made by real tools (../shared/fixtures/3ds): each loads
// whole, its meshes keep the file's counts, the meshes sit where the file
// put them at the frame they were saved, and the animations move as made.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Studio3DSCapture.h"
#include "support/SuiteDisplayTest.h"
#include "platform/math/Angles.h"
#include "scene/MeshVertex.h"
#include "scene/studio3ds/Studio3DSLoader.h"
#include "support/TestSupport.h"

namespace kelmar {
namespace {

// Counts that are checked both in the loader's description and in the built buffers.
struct MeshCounts {
    const char* name;
    std::size_t vertices;
    std::size_t faces;
};

struct FixtureFile {
    const char* name;
    // The frame the editor's vertices show (3D Studio saves them at its
    // current frame).
    float savedFrame;
    std::vector<MeshCounts> meshes;
};

// Built once and kept for every test. Files are listed with their meshes in file order, which the
// tests compare against the description.
const std::vector<FixtureFile>& fixtureFiles() {
    static const std::vector<FixtureFile> files = {
        // The first three have no material group at all.
        {"RotatingCube.3DS", 180, {{"Box01", 26, 12}}},
        {"TargetCameraAnim.3ds", 0, {{"Box01", 26, 12}}},
        {"CameraRollAnim.3ds", 0, {{"Box01", 26, 12}}},
        {"cube_with_diffuse_texture.3DS", 0, {{"Quader01", 32, 12}}},
        {"test1.3ds",
         0,
         {{"Box01", 32, 12}, {"Box02", 32, 12}, {"Box04", 32, 12}, {"Box05", 32, 12}, {"Box06", 32, 12},
          {"Box07", 32, 12}, {"Box08", 32, 12}, {"Box09", 32, 12}, {"Box10", 32, 12}}},
    };
    return files;
}

class Studio3DSConformance : public test::SuiteDisplayTest {
protected:
    void SetUp() override {
        KELMAR_REQUIRE_FIXTURES("3ds");
        SuiteDisplayTest::SetUp();
    }

    // Loads (trace and problems captured) and builds one fixture.
    struct Loaded {
        Ref<Studio3DSLoader> loader;
        Ref<Scene> scene;
        std::string trace;
        std::string problems;
    };
    // The fixture is read from the fixtures folder's 3ds directory, then loaded with its full path
    // and built without a texture manager. Both steps run inside `capture3ds`, so the trace and
    // the problems are both kept.
    static Loaded load(const std::string& name) {
        const std::filesystem::path path = test::fixturesDir() / "3ds" / name;
        const std::vector<unsigned char> bytes = test::readFileBytes(path);
        Loaded l;
        l.loader = makeRef<Studio3DSLoader>();
        const test::Captured3ds out = test::capture3ds([&](std::FILE* trace) {
            l.loader->loadBytes(bytes.data(), bytes.size(), path.string(), trace);
            l.scene = l.loader->build(nullptr, TextureLoadParams::single());
        });
        l.trace = out.trace;
        l.problems = out.problems;
        return l;
    }

    static void animate(Scene& scene, float frame) {
        FrameContext ctx{0, frame, 0.0f};
        scene.update(ctx);
    }

    // The upper 3x3 of a world matrix, scale removed.
    static Matrix rotationOf(const Matrix& world) {
        Matrix r = matrixIdentity();
        for (int row = 0; row < 3; ++row) {
            const Vec3 axis = vec3Normalize({world.m[row][0], world.m[row][1], world.m[row][2]});
            r.m[row][0] = axis.x;
            r.m[row][1] = axis.y;
            r.m[row][2] = axis.z;
        }
        return r;
    }
};

// One object per node. Each built vertex buffer holds one MeshVertex per file vertex. Triangles
// are summed over the parts from their index buffers, each triangle three 16-bit indices, so 12
// faces take 72 bytes.
TEST_F(Studio3DSConformance, EveryFileLoadsWithTheFilesCountsAndDrawsAllItsFaces) {
    for (const FixtureFile& file : fixtureFiles()) {
        SCOPED_TRACE(file.name);
        const Loaded l = load(file.name);
        ASSERT_TRUE(l.scene);
        EXPECT_EQ(l.problems, "");
        EXPECT_EQ(l.trace.rfind("  3D Data\n\n", 0), 0u);
        EXPECT_NE(l.trace.find("\nKeyframer\n"), std::string::npos);
        const Studio3DSScene& d = *l.loader->description();
        EXPECT_EQ(l.scene->objectCount(), d.nodes.size());
        ASSERT_EQ(d.meshes.size(), file.meshes.size());
        for (std::size_t i = 0; i < file.meshes.size(); ++i) {
            const MeshCounts& want = file.meshes[i];
            SCOPED_TRACE(want.name);
            EXPECT_EQ(d.meshes[i].name, want.name);
            EXPECT_EQ(d.meshes[i].vertices.size(), want.vertices);
            EXPECT_EQ(d.meshes[i].faces.size(), want.faces);
            auto* mesh = static_cast<SceneMesh*>(l.scene->findObject(want.name, KIND_MESH));
            ASSERT_TRUE(mesh);
            ASSERT_TRUE(mesh->vertexBuffer());
            // Buffer vertex i is taken to be file vertex i, which the next test also relies on.
            EXPECT_EQ(mesh->vertexBuffer()->desc().size / sizeof(MeshVertex), want.vertices);
            std::size_t triangles = 0;
            for (std::size_t p = 0; p < mesh->partCount(); ++p)
                triangles += mesh->partAt(p)->indexBuffer()->desc().size / (3 * sizeof(std::uint16_t));
            EXPECT_EQ(triangles, want.faces);
        }
    }
}

// At the saved frame, each buffer vertex placed by `world()` must land on its file vertex with y
// and z swapped. The allowed error scales with the mesh's extent, and is never under 1e-3.
TEST_F(Studio3DSConformance, MeshesSitWhereTheFileShowsThemAtTheirSavedFrame) {
    for (const FixtureFile& file : fixtureFiles()) {
        SCOPED_TRACE(file.name);
        const Loaded l = load(file.name);
        ASSERT_TRUE(l.scene);
        animate(*l.scene, file.savedFrame);
        for (const EditorMesh& editorMesh : l.loader->description()->meshes) {
            SCOPED_TRACE(editorMesh.name);
            auto* mesh = static_cast<SceneMesh*>(l.scene->findObject(editorMesh.name, KIND_MESH));
            ASSERT_TRUE(mesh);
            void* data = nullptr;
            ASSERT_TRUE(mesh->vertexBuffer()->lock(0, 0, &data, gpu::lock::ReadOnly));
            const auto* vertices = static_cast<const MeshVertex*>(data);
            float worst = 0.0f, size = 0.0f;
            for (std::size_t i = 0; i < editorMesh.vertices.size(); ++i) {
                const Vec3& f = editorMesh.vertices[i].position;
                const Vec3 expected{f.x, f.z, f.y};
                const Vec3 placed = vec3TransformCoord({vertices[i].x, vertices[i].y, vertices[i].z}, mesh->world());
                worst = std::max(worst, vec3Length(placed - expected));
                size = std::max(size, vec3Length(expected));
            }
            mesh->vertexBuffer()->unlock();
            EXPECT_LT(worst, 1e-3f * std::max(size, 1.0f));
        }
    }
}

// Each stretch lies inside one key interval. The cube's turn between the two frames is found in
// its own axes, then its axis and angle are compared.
TEST_F(Studio3DSConformance, RotatingCubeTurnsAboutEachAxisInTurn) {
    const Loaded l = load("RotatingCube.3DS");
    ASSERT_TRUE(l.scene);
    SceneObject* cube = l.scene->findObject("Box01", KIND_MESH);
    ASSERT_TRUE(cube);
    // Its keys turn it about the file's x axis up to frame 60, its y axis up
    // to frame 119 and its z axis to the end: scene x, z and y.
    struct Stretch {
        float from, to;
        Vec3 axis;
    } stretches[] = {{10, 50, {1, 0, 0}}, {70, 110, {0, 0, 1}}, {125, 175, {0, 1, 0}}};
    for (const Stretch& s : stretches) {
        SCOPED_TRACE(s.from);
        animate(*l.scene, s.from);
        const Matrix before = rotationOf(cube->world());
        animate(*l.scene, s.to);
        const Matrix after = rotationOf(cube->world());
        // The turn between the two, in the cube's own axes: after = before x turn.
        Matrix inverse;
        ASSERT_TRUE(matrixInverse(before, &inverse));
        const Matrix turn = inverse * after;
        // The axis comes from the matrix's antisymmetric part, and cos θ = (trace − 1) / 2,
        // clamped against rounding. The absolute dot product ignores which way the turn runs; an
        // angle above 0.2 radians makes the axis meaningful.
        const Vec3 axis{turn._23 - turn._32, turn._31 - turn._13, turn._12 - turn._21};
        const float angle = std::acos(std::clamp((turn._11 + turn._22 + turn._33 - 1.0f) * 0.5f, -1.0f, 1.0f));
        EXPECT_GT(angle, 0.2f) << "the cube turns";
        EXPECT_NEAR(std::fabs(vec3Dot(vec3Normalize(axis), s.axis)), 1.0f, 1e-3f);
    }
}

// Every 5 frames from 0 to 90, the target must lie ahead of the camera (z > 1) and in the middle
// of the view (x/z and y/z near 0). Both the eye and the target must also move more than 10 units
// from where they start.
TEST_F(Studio3DSConformance, TargetCameraKeepsItsMovingTargetOnItsViewingAxis) {
    const Loaded l = load("TargetCameraAnim.3ds");
    ASSERT_TRUE(l.scene);
    auto* camera = static_cast<SceneCamera*>(l.scene->findObject("Camera01", KIND_CAMERA));
    SceneObject* target = l.scene->findObject("Camera01.Target", KIND_NULL);
    ASSERT_TRUE(camera && target);
    ASSERT_EQ(camera->target(), target);
    Vec3 firstEye, firstTarget;
    float eyeTravel = 0.0f, targetTravel = 0.0f;
    for (int frame = 0; frame <= 90; frame += 5) {
        SCOPED_TRACE(frame);
        animate(*l.scene, static_cast<float>(frame));
        const Vec3 seen = vec3TransformCoord(target->worldPosition(), camera->world());
        EXPECT_GT(seen.z, 1.0f) << "in front of the camera";
        EXPECT_NEAR(seen.x / seen.z, 0.0f, 1e-4f);
        EXPECT_NEAR(seen.y / seen.z, 0.0f, 1e-4f);
        if (frame == 0) {
            firstEye = camera->position();
            firstTarget = target->worldPosition();
        }
        eyeTravel = std::max(eyeTravel, vec3Length(camera->position() - firstEye));
        targetTravel = std::max(targetTravel, vec3Length(target->worldPosition() - firstTarget));
    }
    EXPECT_GT(eyeTravel, 10.0f) << "the camera moves";
    EXPECT_GT(targetTravel, 10.0f) << "the target moves";
}

TEST_F(Studio3DSConformance, CameraRollAnimRollsAboutItsViewingAxis) {
    const Loaded l = load("CameraRollAnim.3ds");
    ASSERT_TRUE(l.scene);
    auto* camera = static_cast<SceneCamera*>(l.scene->findObject("Camera01", KIND_CAMERA));
    ASSERT_TRUE(camera && camera->target());
    animate(*l.scene, 0);
    const Matrix start = camera->world();
    const float startRoll = camera->roll();
    animate(*l.scene, 120);
    const Matrix end = camera->world();
    // Only the roll keys change: the two views differ by a turn about the
    // viewing axis, by the keys' difference (-77.3054 - -0.0532 degrees).
    EXPECT_NEAR(camera->roll() - startRoll, (-77.3054f + 0.0532f) * kPi / 180.0f, 1e-3f);
    Matrix inverse;
    ASSERT_TRUE(matrixInverse(start, &inverse));
    // `_33` at 1 keeps the viewing axis and `_43` at 0 means no move along it. `atan2(_12, _11)`
    // then reads the turn in the view's x-y plane, which should equal the roll change.
    const Matrix turn = inverse * end;
    EXPECT_NEAR(turn._33, 1.0f, 1e-4f);
    EXPECT_NEAR(turn._43, 0.0f, 1e-3f);
    EXPECT_NEAR(std::atan2(turn._12, turn._11), camera->roll() - startRoll, 1e-3f);
    // The target stays in the middle of the picture throughout.
    const Vec3 seen = vec3TransformCoord(camera->target()->worldPosition(), end);
    EXPECT_NEAR(seen.x / seen.z, 0.0f, 1e-4f);
    EXPECT_NEAR(seen.y / seen.z, 0.0f, 1e-4f);
}

}  // namespace
}  // namespace kelmar
