// Building scenes from 3D Studio files written by the tests, on the real
// device: one object per keyframer node, hierarchy, targets, instances,
// materials, and the motion channels with their axis swap.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Studio3DSCapture.h"
#include "Studio3DSFileWriter.h"
#include "gfx/TextureManager.h"
#include "gfx/image/Tga.h"
#include "support/SuiteDisplayTest.h"
#include "platform/math/Angles.h"
#include "scene/MeshVertex.h"
#include "scene/studio3ds/Studio3DSLoader.h"
#include "support/DiskMedia.h"
#include "io/MediaSource.h"
#include "support/TestSupport.h"

namespace kelmar {
namespace {

using media::Studio3DSChunk;
using media::studio3DSFile;
using test::meshObject;
using media::Studio3DSFileNode;

// Each test writes into its own folder `dir_`; `build` reports into `problems_`, which the tests
// then compare line for line with what they expect.
class Studio3DSBuild : public test::SuiteDisplayTest {
protected:
    // `build` rewrites this one path on every call, and every problem line the tests expect starts
    // with it followed by ": ".
    std::string scenePath() const { return (dir_ / "scene.3ds").string(); }

    // Writes the file into the test's folder, loads and builds it; what the
    // loader reports goes to `problems_`.
    Ref<Scene> build(const std::vector<std::uint8_t>& bytes, TextureManager* textures = nullptr) {
        // The bytes go to disk and are read back, so the loader is handed the bytes and the real
        // path together; the path is what problem lines are prefixed with.
        const std::string path = scenePath();
        test::writeFileBytes(path, bytes);
        Ref<Scene> scene;
        // `capture3ds` points the problem sink at a scratch file around the whole lambda; only
        // `.problems` is kept here and the chunk trace is dropped.
        problems_ = test::capture3ds([&](std::FILE* trace) {
                        auto loader = makeRef<Studio3DSLoader>();
                        const std::vector<std::uint8_t> read = test::readFileBytes(path);
                        loader->loadBytes(read.data(), read.size(), path, trace);
                        // `build` runs inside the lambda so that problems found while building
                        // also land in `problems_`. With no texture manager given, materials are
                        // built without looking for pictures.
                        scene = loader->build(textures, TextureLoadParams::single());
                    }).problems;
        // May be null when building fails; the tests assert on it before use.
        return scene;
    }

    // Updates the scene at `frame`; the tests vary only the second field of `FrameContext`, the
    // frame, and leave the other two at zero.
    static void animate(Scene& scene, float frame) {
        FrameContext ctx{0, frame, 0.0f};
        scene.update(ctx);
    }

    // Also holds any pictures a test places beside scene.3ds, where the loader is expected to find
    // them.
    test::TempDir dir_;
    // An empty string means the load and build reported nothing.
    std::string problems_;
};

// Vertices in the file's x-y plane, one of them at distance 1 from the origin, which is why a mesh
// built from it has a radius above 0.9.
std::vector<test::Vertex3ds> triangle() { return {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}; }

// Nine keyframer nodes with ids 0 to 8. By the expected list, the node kinds become, in order, an
// ambient null, a dummy, an object, a camera and its target, a light, and a spot with its target.
// Their editor counterparts come from the chunks before them.
TEST_F(Studio3DSBuild, EveryNodeBecomesOneObjectInNodeOrder) {
    // Given an instance name "Group", yet the expected list names this object "$$$DUMMY".
    Studio3DSFileNode dummy(0xB002, 1, "$$$Dummy");
    dummy.instance = "Group";
    // No mesh is named "Ghost", so the expected list makes it a null. `problems_` must still stay
    // empty.
    Studio3DSFileNode ghost(0xB002, 2, "Ghost");  // no mesh of that name
    ghost.parent = 1;
    Studio3DSFileNode child(0xB002, 3, "Box");
    child.parent = 2;
    // The camera chunk carries two vectors, then 30 and 50, which the test expects as a roll of 30
    // and a field of view of 50 degrees. The lamp's colour bytes are 255, 128, 0, and its 0x4659
    // value of 25 becomes its range. The spot's 0x4610 values of 20 and 40 end with the falloff of
    // 40.
    const auto bytes = studio3DSFile(
        {test::material(test::Material3ds("M")), meshObject("Box", triangle(), {{0, 1, 2}}, {{"M", {0}}}),
         Studio3DSChunk(0x4000).str("Cam").add(Studio3DSChunk(0x4700).vec(0, 0, 0).vec(0, 1, 0).f32(30).f32(50)),
         Studio3DSChunk(0x4000).str("Lamp").add(Studio3DSChunk(0x4600).vec(0, 0, 0).add(Studio3DSChunk(0x0011).u8(255).u8(128).u8(0))
                                              .add(Studio3DSChunk(0x4659).f32(25))),
         Studio3DSChunk(0x4000).str("Spot").add(Studio3DSChunk(0x4600).vec(0, 0, 0).add(Studio3DSChunk(0x4610).vec(0, 0, 1).f32(20).f32(40)))},
        {media::studio3DSNode(Studio3DSFileNode(0xB001, 0, "Ambient")), media::studio3DSNode(dummy), media::studio3DSNode(ghost), media::studio3DSNode(child),
         media::studio3DSNode(Studio3DSFileNode(0xB003, 4, "Cam")), media::studio3DSNode(Studio3DSFileNode(0xB004, 5, "Cam")), media::studio3DSNode(Studio3DSFileNode(0xB005, 6, "Lamp")),
         media::studio3DSNode(Studio3DSFileNode(0xB007, 7, "Spot")), media::studio3DSNode(Studio3DSFileNode(0xB006, 8, "Spot"))});
    Ref<Scene> scene = build(bytes);
    ASSERT_TRUE(scene);
    EXPECT_EQ(problems_, "");
    struct Expected {
        const char* name;
        std::uint32_t kind;
    } expected[] = {{"Ambient", KIND_NULL}, {"$$$DUMMY", KIND_NULL}, {"Ghost", KIND_NULL},     {"Box", KIND_MESH},
                    {"Cam", KIND_CAMERA},   {"Cam.Target", KIND_NULL}, {"Lamp", KIND_LIGHT}, {"Spot", KIND_LIGHT},
                    {"Spot.Target", KIND_NULL}};
    // Nine objects, one per node, with the two targets counted; none are added and none are
    // dropped.
    ASSERT_EQ(scene->objectCount(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SceneObject* o = scene->objectAt(i);
        EXPECT_EQ(o->name(), expected[i].name) << i;
        EXPECT_EQ(o->kind(), expected[i].kind) << i;
        // Every object built from a keyframer node runs in quaternion mode.
        EXPECT_TRUE(o->quaternionMode()) << i;
    }
    // Parents by node position; roots are the rest.
    EXPECT_EQ(scene->objectAt(2)->parent(), scene->objectAt(1));
    EXPECT_EQ(scene->objectAt(3)->parent(), scene->objectAt(2));
    EXPECT_EQ(scene->roots().size(), 7u);
    // Targets.
    EXPECT_EQ(scene->objectAt(4)->target(), scene->objectAt(5));
    EXPECT_EQ(scene->objectAt(7)->target(), scene->objectAt(8));
    EXPECT_EQ(scene->objectAt(6)->target(), nullptr);

    auto* camera = static_cast<SceneCamera*>(scene->objectAt(4));
    // Degrees from the file arrive in radians: 50 → 0.8727 and 30 → 0.5236.
    EXPECT_NEAR(camera->fov(), 50 * kPi / 180, 1e-6f);
    EXPECT_NEAR(camera->roll(), 30 * kPi / 180, 1e-6f);
    auto* lamp = static_cast<SceneLight*>(scene->objectAt(6));
    EXPECT_EQ(lamp->lightType(), gpu::LightType::Point);
    EXPECT_FLOAT_EQ(lamp->diffuseColour().r, 1.0f);
    // 128 / 255 = 0.50196, while 255 gives exactly 1.
    EXPECT_NEAR(lamp->diffuseColour().g, 0.50196f, 1e-5f);
    EXPECT_FLOAT_EQ(lamp->range(), 25.0f);
    auto* spot = static_cast<SceneLight*>(scene->objectAt(7));
    EXPECT_EQ(spot->lightType(), gpu::LightType::Spot);
    EXPECT_FLOAT_EQ(spot->falloff(), 40.0f);
}

// The second node names the same mesh "Box" under the instance name "Box copy", with one position
// key (5, 0, 0) at frame 0. Each node gets its own SceneMesh, but the copy reuses the original's
// vertex buffer and its part. Its radius still comes from the shared vertices.
TEST_F(Studio3DSBuild, ASecondInstanceSharesTheGeometry) {
    Studio3DSFileNode second(0xB002, 1, "Box");
    second.instance = "Box copy";
    second.position = {{0, {5, 0, 0}}};
    Ref<Scene> scene = build(studio3DSFile({test::material(test::Material3ds("M")),
                                      meshObject("Box", triangle(), {{0, 1, 2}}, {{"M", {0}}})},
                                     {media::studio3DSNode(Studio3DSFileNode(0xB002, 0, "Box")), media::studio3DSNode(second)}));
    ASSERT_EQ(scene->meshes().size(), 2u);
    SceneMesh* original = scene->meshes()[0].get();
    SceneMesh* copy = scene->meshes()[1].get();
    EXPECT_EQ(copy->name(), "Box copy");
    ASSERT_TRUE(original->vertexBuffer());
    EXPECT_EQ(copy->vertexBuffer(), original->vertexBuffer());
    ASSERT_EQ(copy->partCount(), 1u);
    EXPECT_EQ(copy->partAt(0), original->partAt(0));
    EXPECT_GT(copy->radius(), 0.9f);
    animate(*scene, 0);
    EXPECT_FLOAT_EQ(copy->worldPosition().x, 5.0f);
    EXPECT_FLOAT_EQ(original->worldPosition().x, 0.0f);
}

// A parent id that no node has (40), a node parented to itself, and two nodes parented to each
// other. C keeps D as its parent; D's link, which closes the loop, is the one dropped. That leaves
// A, B and D as 3 roots. B and D share one problem line, counted "(2 times)".
TEST_F(Studio3DSBuild, ParentsThatCannotBeAreReportedAndLeftAsRoots) {
    Studio3DSFileNode missing(0xB002, 0, "A");
    missing.parent = 40;
    Studio3DSFileNode itself(0xB002, 1, "B");
    itself.parent = 1;
    Studio3DSFileNode loopA(0xB002, 2, "C");
    loopA.parent = 3;
    Studio3DSFileNode loopB(0xB002, 3, "D");
    loopB.parent = 2;
    // There are no editor chunks, so no node finds a mesh, and each still becomes one object.
    Ref<Scene> scene = build(studio3DSFile({}, {media::studio3DSNode(missing), media::studio3DSNode(itself), media::studio3DSNode(loopA), media::studio3DSNode(loopB)}));
    ASSERT_EQ(scene->objectCount(), 4u);
    EXPECT_EQ(scene->objectAt(2)->parent(), scene->objectAt(3));
    EXPECT_EQ(scene->objectAt(3)->parent(), nullptr);
    EXPECT_EQ(scene->roots().size(), 3u);
    EXPECT_EQ(problems_,
              scenePath() + ": node's parent index names a missing node (ignored)\n" + scenePath() +
                  ": node's parent is the node itself or one of its children (ignored) (2 times)\n");
}

TEST_F(Studio3DSBuild, AChainNestedDeeperThanAnyModelIsCut) {
    // 300 nulls, each the child of the one before: the 257th level is the
    // first too deep, and starts a new tree.
    std::vector<Studio3DSChunk> nodes;
    // Node 0 has the parent 0xFFFF and so starts the chain as a root; every later node i names
    // node i − 1.
    for (std::uint16_t i = 0; i < 300; ++i) {
        Studio3DSFileNode n(0xB002, i, "N" + std::to_string(i));
        n.parent = i == 0 ? 0xFFFF : static_cast<std::uint16_t>(i - 1);
        nodes.push_back(media::studio3DSNode(n));
    }
    Ref<Scene> scene = build(studio3DSFile({}, nodes));
    EXPECT_EQ(problems_, scenePath() + ": node hierarchy nests too deeply (cut there)\n");
    // Objects 0 to 256 stay in one tree, with 256 still under 255; object 257 is cut loose and is
    // the second root.
    ASSERT_EQ(scene->roots().size(), 2u);
    EXPECT_EQ(scene->roots()[1].get(), scene->objectAt(257));
    EXPECT_EQ(scene->objectAt(256)->parent(), scene->objectAt(255));
    // An update over the cut hierarchy must simply return; no values are checked.
    animate(*scene, 0);
}

// A damaged file names different chunks and pictures, but says each kind of
// problem once, in a line naming the file: here four missing pictures (each
// looked for in two places), two cut chunks and two faces naming missing
// vertices make three lines.
TEST_F(Studio3DSBuild, ADamagedFileSaysEachKindOfProblemOnceNamingTheFile) {
    // Four materials, each with a picture name no file answers to. They are named "M" plus the
    // picture so that the four stay distinct.
    std::vector<Studio3DSChunk> chunks;
    for (const char* picture : {"gone.tga", "g\x01ne.tga", "maps\\lost.jpg", "C:\\x.tga"}) {
        test::Material3ds m(std::string("M") + picture);
        m.texture = picture;
        chunks.push_back(test::material(m));
    }
    // Two objects, each with a list chunk (0x4110, then 0x4140) inside 0x4100 that claims 500
    // bytes, more than its parent holds. The expected line names the first chunk and counts the
    // second as "(and 1 more like it)".
    for (std::uint16_t list : {0x4110, 0x4140})
        chunks.push_back(Studio3DSChunk(0x4000).str("Cut").add(
            Studio3DSChunk(0x4100).add(Studio3DSChunk(list).u16(1).vec(1, 2, 3).claimLength(500))));
    // The faces {0,1,9} and {0,9,2} name a vertex beyond the three that exist, and only {2,1,0} is
    // sound. The mesh survives with one face, while the cut objects give no mesh, so
    // meshes().size() is 1.
    chunks.push_back(meshObject("Holes", triangle(), {{0, 1, 9}, {0, 9, 2}, {2, 1, 0}}));
    const std::vector<std::uint8_t> bytes = studio3DSFile(chunks);
    // With a texture manager, the pictures are really looked up, so their absence is reported.
    Ref<TextureManager> textures = graphics_->createTextureManager(makeRef<MediaSource>());

    // Here the loader is used directly with no sink set, and the test takes the problems from
    // stderr. A null trace file means no trace is written.
    testing::internal::CaptureStderr();
    auto loader = makeRef<Studio3DSLoader>();
    loader->loadBytes(bytes.data(), bytes.size(), scenePath(), nullptr);
    Ref<Scene> scene = loader->build(textures.get(), TextureLoadParams::single());
    const std::string said = testing::internal::GetCapturedStderr();

    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->meshes().size(), 1u);
    // Three lines: cut chunks, missing pictures and bad faces.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 3) << said;
    const std::string file = scenePath() + ": ";
    // Each step moves `at` just past a newline; when the last line's newline is the final
    // character, `at` reaches `said.size()` and the loop ends.
    for (std::size_t at = 0; at < said.size(); at = said.find('\n', at) + 1)
        EXPECT_EQ(said.compare(at, file.size(), file), 0) << said.substr(at);
    EXPECT_NE(said.find(": chunk 4110 claims more bytes than its parent holds (dropped with the rest of its parent) "
                        "(and 1 more like it)\n"),
              std::string::npos)
        << said;
    // The first missing picture is named in full, along with its own reason; the other three are
    // only counted.
    EXPECT_NE(said.find(": picture gone.tga cannot be loaded (drawn without it); gone.tga: cannot open the picture"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("(and 3 more like it)\n"), std::string::npos) << said;
    EXPECT_NE(said.find(": face refers to a missing vertex (dropped) (2 times)\n"), std::string::npos) << said;
}

// There are position keys at frames 0 and 10, and the update runs at frame 10. File (1, 2, 13) is
// expected at scene (1, 13, 2), and scale file z = 3 becomes scene y. A turn of 45 degrees about
// scene y gives the quaternion (0, sin 22.5°, 0, cos 22.5°).
TEST_F(Studio3DSBuild, TracksMoveTurnAndRollInTheScenesAxes) {
    Studio3DSFileNode box(0xB002, 0, "Box");
    box.position = {{0, {1, 2, 3}}, {10, {1, 2, 13}}};
    // Two rotation keys at one frame leave the later: 45 degrees about the
    // file's z axis, the scene's y axis.
    box.rotation = {{0, {kPi / 2, 0, 0, 1}}, {0, {kPi / 4, 0, 0, 1}}};
    box.scale = {{0, {1, 2, 3}}};
    Studio3DSFileNode camera(0xB003, 1, "Cam");
    // File (0, −10, 0) becomes scene (0, 0, −10); the 90-degree roll key is expected as π/2.
    camera.position = {{0, {0, -10, 0}}};
    camera.roll = {{0, {90}}};
    // A target node with no keys, left at the origin.
    Studio3DSFileNode target(0xB004, 2, "Cam");
    Ref<Scene> scene = build(studio3DSFile({test::material(test::Material3ds("M")),
                                      meshObject("Box", triangle(), {{0, 1, 2}}, {{"M", {0}}})},
                                     {media::studio3DSNode(box), media::studio3DSNode(camera), media::studio3DSNode(target)}));
    animate(*scene, 10);
    SceneObject* mesh = scene->objectAt(0);
    EXPECT_FLOAT_EQ(mesh->position().x, 1.0f);
    EXPECT_FLOAT_EQ(mesh->position().y, 13.0f) << "file z";
    EXPECT_FLOAT_EQ(mesh->position().z, 2.0f);
    EXPECT_FLOAT_EQ(mesh->scale().y, 3.0f);
    const Vec4 q = mesh->rotation();
    const float s = std::sin(kPi / 8), c = std::cos(kPi / 8);
    // q and −q give the same turn, so the test makes w non-negative before comparing.
    const float sign = q.w < 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(q.x * sign, 0.0f, 1e-6f);
    EXPECT_NEAR(q.y * sign, s, 1e-6f);
    EXPECT_NEAR(q.z * sign, 0.0f, 1e-6f);
    EXPECT_NEAR(q.w * sign, c, 1e-6f);

    // The camera at scene (0, 0, -10) looks at its target at the origin,
    // rolled a quarter turn about its viewing axis.
    auto* cam = static_cast<SceneCamera*>(scene->objectAt(1));
    EXPECT_NEAR(cam->roll(), kPi / 2, 1e-6f);
    // `world()` takes scene points into the camera's view here. The origin, 10 units ahead, lands
    // on the view's z axis at 10.
    const Vec3 seen = vec3TransformCoord({0, 0, 0}, cam->world());
    EXPECT_NEAR(seen.x, 0.0f, 1e-5f);
    EXPECT_NEAR(seen.y, 0.0f, 1e-5f);
    EXPECT_NEAR(seen.z, 10.0f, 1e-5f);
    // After a quarter-turn roll, scene up comes out along the view's x axis, with either sign.
    const Vec3 up = vec3TransformNormal({0, 1, 0}, cam->world());
    EXPECT_NEAR(std::fabs(up.x), 1.0f, 1e-5f) << "world up lies across the rolled view";
}

TEST_F(Studio3DSBuild, TurnsAboutDifferentAxesChainInTheFilesOrder) {
    // A quarter turn about the file's x axis, then a further quarter turn
    // about its z axis. Worked out as row-vector matrices in the file's axes:
    // [x: (1,0,0); y: (0,0,-1); z: (0,1,0)] x [x: (0,-1,0); y: (1,0,0);
    // z: (0,0,1)] sends x to (0,-1,0), y to (0,0,-1) and z to (1,0,0); with
    // y and z swapped, the scene's x goes to (0,0,-1), y to (1,0,0) and z to
    // (0,-1,0).
    Studio3DSFileNode box(0xB002, 0, "Box");
    // Keys at frames 0 and 10. The matrix expected at frame 10 holds both quarter turns, the first
    // key's turn followed by the second's.
    box.rotation = {{0, {kPi / 2, 1, 0, 0}}, {10, {kPi / 2, 0, 0, 1}}};
    Ref<Scene> scene = build(studio3DSFile({}, {media::studio3DSNode(box)}));
    animate(*scene, 10);
    const Matrix& w = scene->objectAt(0)->world();
    // Row r is where scene axis r goes, taken from the comment's last line.
    const float expected[3][3] = {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(w.m[r][c], expected[r][c], 1e-5f) << r << "," << c;
}

TEST_F(Studio3DSBuild, MaterialsCullBlendAndFindTheirPicturesBesideTheFile) {
    // A 2 x 2 picture of one colour, written as brick.tga into the folder that holds scene.3ds.
    PixelBlock picture{2, 2, std::vector<std::uint32_t>(4, packPixel(10, 20, 30))};
    test::writeFileBytes(dir_ / "brick.tga", encodeTga(picture));
    test::Material3ds brick("Brick");
    // Only the file name of this path matches a file on disk, and the test expects Brick to end up
    // with a base texture anyway.
    brick.texture = "C:\\3dsmax\\maps\\brick.tga";  // where it was made
    test::Material3ds glow("Glow");
    // `twoSided` is expected to turn culling off and `additive` to give BLEND_ADD; Brick keeps the
    // one-sided CounterClockwise culling and the opaque default.
    glow.twoSided = glow.additive = true;
    glow.withDiffuse(255, 0, 255);
    Ref<TextureManager> textures = graphics_->createTextureManager(makeRef<MediaSource>());
    Ref<Scene> scene = build(studio3DSFile({test::material(brick), test::material(glow),
                                      meshObject("Box", triangle(), {{0, 1, 2}}, {{"Glow", {0}}})},
                                     {media::studio3DSNode(Studio3DSFileNode(0xB002, 0, "Box"))}),
                             textures.get());
    ASSERT_EQ(scene->materials().size(), 2u);
    Material* b = scene->materials()[0].get();
    Material* g = scene->materials()[1].get();
    EXPECT_NE(b->baseTexture(), nullptr);
    EXPECT_EQ(b->cullMode(), gpu::cull::CounterClockwise);
    EXPECT_EQ(b->blendMode(), BLEND_OPAQUE);
    EXPECT_EQ(g->cullMode(), gpu::cull::None);
    EXPECT_EQ(g->blendMode(), BLEND_ADD);
    EXPECT_EQ(g->baseTexture(), nullptr);
    // The vertices take the diffuse colour of their faces' material.
    SceneMesh* mesh = scene->meshes()[0].get();
    ASSERT_EQ(mesh->partCount(), 1u);
    EXPECT_EQ(mesh->partAt(0)->material(), g);
    void* data = nullptr;
    // The arguments (0, 0) lock the whole buffer for reading; it is unlocked once the colour has
    // been read.
    ASSERT_TRUE(mesh->vertexBuffer()->lock(0, 0, &data, gpu::lock::ReadOnly));
    EXPECT_EQ(static_cast<const MeshVertex*>(data)[0].colour, 0xFFFF00FFu);
    mesh->vertexBuffer()->unlock();
}

// A camera at scene (0, 0, -10) looking at the origin, 60 degrees high.
void addCamera(Scene& scene) {
    // The target stays at its default position, which `project` treats as the origin. Both objects
    // are added to the scene and as roots.
    Ref<SceneNull> target = makeRef<SceneNull>();
    Ref<SceneCamera> camera = makeRef<SceneCamera>();
    camera->setPosition({0, 0, -10});
    camera->setTarget(target.get());
    scene.addNull(target.get());
    scene.addRoot(target.get());
    scene.addCamera(camera.get());
    scene.addRoot(camera.get());
}

// Where a scene point lands on the 640 x 480 back buffer.
void project(const Scene& scene, const Vec3& p, int& x, int& y) {
    // `project` relies on the current camera being the one `addCamera` placed.
    const SceneCamera& c = *scene.currentCamera();
    // View times perspective takes the point to clip space; `vec3TransformCoord` divides by w,
    // giving x and y in −1 to 1.
    const Vec3 ndc =
        vec3TransformCoord(p, c.world() * matrixPerspectiveFovLH(c.fov(), c.aspect(), c.nearPlane(), c.farPlane()));
    // NDC x −1 to 1 maps to 0 to 640, and y is flipped so that +1 is row 0. For example, NDC (0,
    // 0) lands on pixel (320, 240).
    x = static_cast<int>((ndc.x + 1) * 0.5f * 640);
    y = static_cast<int>((1 - ndc.y) * 0.5f * 480);
}

TEST_F(Studio3DSBuild, AFileWithoutKeyframerOrMaterialsDrawsItsMeshesGreyWhereTheyAreStored) {
    // Two squares of side 2 standing upright (file y = 0), their faces in no
    // material group: "Front" turns its front side towards -y (the camera,
    // at scene z = -10), "Back" away from it. Their placements put their
    // origins at their middles, file (3, 0, 2) and (-3, 0, -2).
    const auto square = [](const char* name, float cx, float cz, bool facingCamera) {
        // Corners 1 unit on either side of (cx, 0, cz) in the file's x-z plane, stored in file
        // coordinates.
        const std::vector<test::Vertex3ds> corners = {
            {cx - 1, 0, cz - 1}, {cx + 1, 0, cz - 1}, {cx + 1, 0, cz + 1}, {cx - 1, 0, cz + 1}};
        // Back's faces reverse Front's winding, so Back shows its other side to the camera.
        const std::vector<std::array<std::uint16_t, 3>> faces =
            facingCamera ? std::vector<std::array<std::uint16_t, 3>>{{0, 1, 2}, {0, 2, 3}}
                         : std::vector<std::array<std::uint16_t, 3>>{{2, 1, 0}, {3, 2, 0}};
        // The last argument is the placement: three axis rows, then the origin (cx, 0, cz).
        return meshObject(name, corners, faces, {},
                          std::array<std::array<float, 3>, 4>{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {cx, 0, cz}}});
    };
    Ref<Scene> scene = build(studio3DSFile({square("Front", 3, 2, true), square("Back", -3, -2, false)}));
    ASSERT_TRUE(scene);
    EXPECT_EQ(problems_, "");
    ASSERT_EQ(scene->meshes().size(), 2u);
    ASSERT_EQ(scene->roots().size(), 2u);
    struct Expected {
        const char* name;
        Vec3 position;  // scene axes: file (x, y, z) is (x, z, y)
    } expected[] = {{"Front", {3, 2, 0}}, {"Back", {-3, -2, 0}}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        SceneMesh* mesh = scene->meshes()[i].get();
        EXPECT_EQ(mesh->name(), expected[i].name);
        EXPECT_EQ(mesh->position().x, expected[i].position.x);
        EXPECT_EQ(mesh->position().y, expected[i].position.y);
        EXPECT_EQ(mesh->position().z, expected[i].position.z);
        // Vertices are expected relative to the mesh's own origin, so each corner lies √2 from it.
        EXPECT_NEAR(mesh->radius(), std::sqrt(2.0f), 1e-6f) << "vertices about its own origin";
        ASSERT_EQ(mesh->partCount(), 1u);
        Material* grey = mesh->partAt(0)->material();
        ASSERT_TRUE(grey);
        EXPECT_EQ(grey->cullMode(), gpu::cull::CounterClockwise) << "one-sided";
        EXPECT_EQ(grey->blendMode(), BLEND_OPAQUE);
        // With no material group, both squares fall back to one shared grey material: diffuse 0.5,
        // one-sided and opaque.
        EXPECT_FLOAT_EQ(grey->diffuse().r, 0.5f);
    }
    EXPECT_EQ(scene->meshes()[0]->partAt(0)->material(), scene->meshes()[1]->partAt(0)->material())
        << "one grey material for the scene";
    EXPECT_EQ(scene->materials().size(), 1u);

    // Lit by a white light shining straight along +z, with no ambient light:
    // the front square is its vertex grey x N.L = 0.5 x 1 = 0.5; the back
    // one is culled.
    addCamera(*scene);
    // Black ambient light plus one default light shining along +z.
    scene->setUseLighting(true);
    scene->ambientLight()->setColour(ColorF::fromRgba(0, 0, 0, 1));
    Ref<SceneLight> light = makeRef<SceneLight>();
    scene->addLight(light.get());
    scene->addRoot(light.get());
    graphics_->clear(ColorF{0, 0, 0, 1}, 1.0f, 0, 3);
    FrameContext ctx{0, 0.0f, 0.0f};
    scene->render(ctx);
    int x = 0, y = 0;
    // The front square spans scene x 2 to 4 and y 1 to 3. Grey 0.5 × 255 = 127.5 is allowed to
    // land within 2 of 128.
    project(*scene, {3, 2, 0}, x, y);
    test::expectRgb(pixel(x, y), {128, 128, 128}, 2, "front square's middle");
    project(*scene, {3.9f, 1.1f, 0}, x, y);
    test::expectRgb(pixel(x, y), {128, 128, 128}, 2, "front square's corner");
    project(*scene, {2.0f, 2.0f, 0}, x, y);
    // Three pixels left of the square's left edge, where only the black clear shows.
    test::expectRgb(pixel(x - 3, y), {0, 0, 0}, 0, "left of the front square");
    project(*scene, {-3, -2, 0}, x, y);
    test::expectRgb(pixel(x, y), {0, 0, 0}, 0, "the back square, seen from behind");
    // The middle of the screen is the scene origin, which lies between the two squares.
    test::expectRgb(pixel(320, 240), {0, 0, 0}, 0, "the middle: nothing stored there");
}

TEST_F(Studio3DSBuild, AtmosphereChunksLeaveTheSceneWithoutFog) {
    // Six atmosphere chunks, four of them carrying parameters; the test expects none of them to
    // give the scene fog.
    Ref<Scene> scene = build(studio3DSFile({Studio3DSChunk(0x2200).f32(1).f32(0).f32(100).f32(1), Studio3DSChunk(0x2201),
                                      Studio3DSChunk(0x2302).f32(0).f32(10).f32(1).u32(0), Studio3DSChunk(0x2303),
                                      Studio3DSChunk(0x2300).f32(1).f32(0).f32(100).f32(1), Studio3DSChunk(0x2301)}));
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->fog(), nullptr);
}

TEST_F(Studio3DSBuild, NothingIsBuiltBeforeALoadAndAMissingFileSaysSo) {
    auto loader = makeRef<Studio3DSLoader>();
    // Before any successful load, `build` has nothing to build from and returns null.
    EXPECT_FALSE(loader->build(nullptr, TextureLoadParams::single()));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(loader->load(test::diskMedia(), (dir_ / "absent.3ds").string()));
    EXPECT_FALSE(loader->load(test::diskMedia(), ""));
    const std::string said = testing::internal::GetCapturedStderr();
    // An unreadable file gets its path and the system's reason; an empty name gets a line naming
    // the loader instead.
    EXPECT_EQ(said, (dir_ / "absent.3ds").string() + ": cannot read the 3D Studio file: No such file or directory\n"
                    "3D Studio loader: no file name given\n");
    // Failed loads leave the loader as empty as it was before.
    EXPECT_FALSE(loader->build(nullptr, TextureLoadParams::single()));
}

// The chunk trace is a debugging aid: on standard output only when
// KELMAR_TRACE_3DS asks for it, the same text either way it is asked.
TEST_F(Studio3DSBuild, LoadReadsThroughTheMediaDoorAndTracesOnlyWhenAsked) {
    test::writeFileBytes(dir_ / "one.3ds", studio3DSFile({meshObject("Tri", triangle(), {{0, 1, 2}})}));
    const struct {
        const char* setting;  // null: unset
        bool traced;
    } cases[] = {{nullptr, false}, {"0", false}, {"", false}, {"1", true}, {"yes", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "unset");
        if (c.setting) ::setenv("KELMAR_TRACE_3DS", c.setting, 1);
        else ::unsetenv("KELMAR_TRACE_3DS");
        // A fresh loader in each case, so nothing carries over from the case before.
        auto loader = makeRef<Studio3DSLoader>();
        testing::internal::CaptureStdout();
        ASSERT_TRUE(loader->load(test::diskMedia(), (dir_ / "one.3ds").string()));
        const std::string trace = testing::internal::GetCapturedStdout();
        // `rfind(…, 0)` returning 0 means the trace starts with the text given.
        if (c.traced) EXPECT_EQ(trace.rfind("  3D Data\n\n\n    Object\n      Name: Tri\n      TriMesh\n", 0), 0u) << trace;
        else EXPECT_EQ(trace, "");
        ASSERT_TRUE(loader->description());
        EXPECT_EQ(loader->description()->meshes.size(), 1u);
    }
    ::unsetenv("KELMAR_TRACE_3DS");
}

}  // namespace
}  // namespace kelmar
