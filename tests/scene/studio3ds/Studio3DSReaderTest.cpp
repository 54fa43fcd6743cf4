// Reading 3D Studio files written by the tests: what each chunk stores, the
// trace, the axis swap of the geometry, and damaged files that must lose
// only their damaged piece.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "Studio3DSCapture.h"
#include "Studio3DSFileWriter.h"
#include "scene/studio3ds/Studio3DSGeometry.h"
#include "scene/studio3ds/Studio3DSReader.h"

namespace kelmar {
namespace {

using media::Studio3DSChunk;
using media::studio3DSFile;
using media::Studio3DSKey;
using test::meshObject;
using media::Studio3DSFileNode;

// A read with its trace and its reported problems captured.
struct Read {
    Ref<Studio3DSScene> scene;
    std::string trace;
    std::string problems;
};

// Runs the reader inside capture3ds, which hands it the trace stream and returns the trace and the
// reported problems as text. The LoadProblems object is named "test.3ds", which is the prefix of
// every expected problem line below.
Read read(const std::vector<std::uint8_t>& bytes) {
    Read r;
    const test::Captured3ds out = test::capture3ds([&](std::FILE* trace) {
        LoadProblems problems("test.3ds");
        r.scene = readStudio3DS(bytes.data(), bytes.size(), trace, problems);
    });
    r.trace = out.trace;
    r.problems = out.problems;
    return r;
}

// One triangle in the file's x-y plane (normal +z in the file's axes).
std::vector<test::Vertex3ds> triangle() { return {{0, 0, 0, 0, 0}, {1, 0, 0, 1, 0}, {0, 1, 0, 0, 0.25f}}; }

// Builds one of each editor chunk the trace covers (material, mesh, camera and light) plus a
// keyframer node, then compares the whole trace. The light's colour bytes 255, 128 and 0 trace as
// 1, 128/255 = 0.501961 and 0. The camera chunk holds a position, a target, then bank 0 and lens
// 45.
TEST(Studio3DSReader, TracesEveryChunkItUnderstands) {
    Studio3DSFileNode tri(0xB002, 0, "Tri");
    tri.position = {{0, {1, 2, 3}}};
    const auto bytes = studio3DSFile(
        {test::material(test::Material3ds("Red").withDiffuse(255, 0, 0)),
         meshObject("Tri", triangle(), {{0, 1, 2}}, {{"Red", {0}}}),
         Studio3DSChunk(0x4000).str("Cam").add(Studio3DSChunk(0x4700).vec(1, 2, 3).vec(4, 5, 6).f32(0).f32(45)),
         Studio3DSChunk(0x4000).str("Lamp").add(
             Studio3DSChunk(0x4600).vec(7, 8, 9).add(Studio3DSChunk(0x0011).u8(255).u8(128).u8(0)).add(Studio3DSChunk(0x4659).f32(50)))},
        {media::studio3DSNode(tri)});
    const Read r = read(bytes);
    // Every chunk here is well formed, so nothing may be reported.
    EXPECT_EQ(r.problems, "");
    EXPECT_EQ(r.trace,
              "  3D Data\n\n"
              "    Material\n"
              "      Name: Red\n"
              "      Diffuse r: 1.000000 g: 0.000000 b: 0.000000\n"
              "\n    Object\n      Name: Tri\n"
              "      TriMesh\n"
              "        Vertices: 3\n"
              "        TextureCoordinate\n           Vertices: 3\n"
              "        Faces: 1\n"
              "          MaterialGroup\n            Name: Red\n            Faces: 1\n"
              "\n    Object\n      Name: Cam\n"
              "      Camera\n"
              "        Position x: 1.000000 y: 2.000000 z: 3.000000\n"
              "        Target x: 4.000000 y: 5.000000 z: 6.000000\n"
              "        Bank: 0.000000\n"
              "        Fov: 45.000000\n"
              "\n    Object\n      Name: Lamp\n"
              "      Light\n"
              "        Position x: 7.000000 y: 8.000000 z: 9.000000\n"
              "        Color r: 1.000000 g: 0.501961 b: 0.000000\n"
              "        Inner Range: 50.000000\n"
              "  \nKeyframer\n"
              "\n    Mesh Block\n"
              "      Node Id: 0\n"
              "      Name: Tri\n      Flag1: 16384\n      Flag2: 0\n      Parent Index: 65535\n"
              "        Position Track\n");
}

// Checks the stored values rather than the trace. The camera's 0x4720 chunk carries two floats, 2
// and 500, and only the far plane 500 is checked. The light's 0x4610 chunk holds a point (1, 1,
// 1), then 20 and 30, with a 0x4656 roll of 15 inside it.
TEST(Studio3DSReader, StoresWhatTheEditorChunksHold) {
    test::Material3ds glass("Glass");
    glass.withDiffuse(0, 128, 255);
    glass.twoSided = glass.additive = true;
    glass.texture = "glass.tga";
    const auto bytes = studio3DSFile(
        {test::material(glass),
         meshObject("Tri", triangle(), {{0, 1, 2}}, {{"glass", {0}}}),
         Studio3DSChunk(0x4000).str("Cam").add(
             Studio3DSChunk(0x4700).vec(1, 2, 3).vec(4, 5, 6).f32(10).f32(45).add(Studio3DSChunk(0x4720).f32(2).f32(500))),
         Studio3DSChunk(0x4000).str("Spot").add(Studio3DSChunk(0x4600).vec(0, 0, 0).add(
             Studio3DSChunk(0x4610).vec(1, 1, 1).f32(20).f32(30).add(Studio3DSChunk(0x4656).f32(15))))});
    const Read r = read(bytes);
    const Studio3DSScene& s = *r.scene;
    ASSERT_EQ(s.materials.size(), 1u);
    const EditorMaterial& m = s.materials[0];
    EXPECT_EQ(m.name, "Glass");
    EXPECT_TRUE(m.twoSided);
    EXPECT_TRUE(m.additive);
    EXPECT_FLOAT_EQ(m.diffuse.r, 0.0f);
    // 128 / 255 = 0.501960..., so byte colours are scaled by 1/255.
    EXPECT_NEAR(m.diffuse.g, 0.50196f, 1e-5f);
    EXPECT_FLOAT_EQ(m.diffuse.b, 1.0f);
    ASSERT_TRUE(m.textureMap);
    EXPECT_EQ(m.textureMap->name, "glass.tga");
    // The group names its material in another letter case.
    ASSERT_EQ(s.meshes.size(), 1u);
    EXPECT_EQ(s.meshes[0].faces[0].materialIndex, 0);
    ASSERT_EQ(s.cameras.size(), 1u);
    EXPECT_EQ(s.cameras[0].name, "Cam");
    EXPECT_FLOAT_EQ(s.cameras[0].bank, 10.0f);
    EXPECT_FLOAT_EQ(s.cameras[0].lens, 45.0f);
    EXPECT_FLOAT_EQ(s.cameras[0].farPlane, 500.0f);
    ASSERT_EQ(s.lights.size(), 1u);
    EXPECT_TRUE(s.lights[0].spot);
    EXPECT_FLOAT_EQ(s.lights[0].falloff, 30.0f);
    EXPECT_FLOAT_EQ(s.lights[0].roll, 15.0f);
    // Tri, Cam and Spot come in file order, and the material is not an editor object, so the light
    // sits at index 2.
    ASSERT_EQ(s.editorObjects.size(), 3u);
    EXPECT_EQ(s.editorObjects[2].kind, EDITOR_LIGHT);
}

// Fog and distance cue each come as a settings chunk with a background sub-chunk, followed by a
// separate empty chunk at the next id. Both use flags and both background flags must end up set.
// The fog's four floats are 1, 0.5, 100 and 1; the trace shows the near plane 1 and the far plane
// 100.
TEST(Studio3DSReader, AtmosphereIsReadAndTraced) {
    const auto bytes = studio3DSFile({Studio3DSChunk(0x2200).f32(1).f32(0.5f).f32(100).f32(1).add(Studio3DSChunk(0x0011).u8(0).u8(51).u8(255))
                                    .add(Studio3DSChunk(0x2210)),
                                Studio3DSChunk(0x2201), Studio3DSChunk(0x2300).f32(2).f32(0).f32(50).f32(1).add(Studio3DSChunk(0x2310)),
                                Studio3DSChunk(0x2301)});
    const Read r = read(bytes);
    const Atmosphere& a = r.scene->atmosphere;
    EXPECT_TRUE(a.useFog);
    EXPECT_FLOAT_EQ(a.fogFarPlane, 100.0f);
    EXPECT_TRUE(a.fogBackground);
    // The fog colour bytes 0, 51 and 255 scale to 0, 0.2 and 1.
    EXPECT_FLOAT_EQ(a.fogColour.g, 0.2f);
    EXPECT_FLOAT_EQ(a.fogColour.b, 1.0f);
    EXPECT_TRUE(a.useDistanceCue);
    EXPECT_TRUE(a.cueBackground);
    EXPECT_NE(r.trace.find("  Fog\n    Near Plane: 1.000000\n    Far Plane: 100.000000\n"), std::string::npos);
    EXPECT_NE(r.trace.find("    Fog Background\n"), std::string::npos);
    EXPECT_NE(r.trace.find("  Use Distance Cue\n"), std::string::npos);
}

// The target node shares the camera node's name, and its targetId must be the camera's id 7, not
// its own 8. Its second position key carries spline values for bits 0, 2, 4 and 5, and tension
// 0.5, bias -0.25 and ease-from 0.75 must land in their fields.
TEST(Studio3DSReader, KeyframerNodesTargetsAndTracks) {
    Studio3DSFileNode camera(0xB003, 7, "Cam");
    camera.roll = {{0, {90}}};
    Studio3DSFileNode target(0xB004, 8, "Cam");
    const Studio3DSKey splined(10, {1, 2, 3}, {{0, 0.5f}, {2, -0.25f}, {4, 0.75f}, {5, 99.0f}});
    target.position = {{0, {0, 0, 0}}, splined};
    const Read r = read(studio3DSFile({}, {media::studio3DSNode(camera), media::studio3DSNode(target)}));
    const auto& nodes = r.scene->nodes;
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0].kind, NODE_CAMERA);
    EXPECT_EQ(nodes[1].kind, NODE_CAMERA_TARGET);
    EXPECT_EQ(nodes[1].targetId, 7);
    ASSERT_TRUE(nodes[1].track(TRACK_POSITION));
    // keys[1] is the splined key at frame 10, after the plain key at frame 0.
    const StudioTrackKey& key = nodes[1].track(TRACK_POSITION)->keys[1];
    EXPECT_EQ(key.frame, 10);
    EXPECT_FLOAT_EQ(key.tension, 0.5f);
    // No value for bit 1 was written, so continuity stays 0.
    EXPECT_FLOAT_EQ(key.continuity, 0.0f);
    EXPECT_FLOAT_EQ(key.bias, -0.25f);
    EXPECT_FLOAT_EQ(key.easeFrom, 0.75f);
    // The value of spline bit 5 is read past, not taken for a position.
    EXPECT_FLOAT_EQ(key.values[0], 1.0f);
    EXPECT_FLOAT_EQ(key.values[2], 3.0f);
    ASSERT_TRUE(nodes[0].track(TRACK_ROLL));
    EXPECT_FLOAT_EQ(nodes[0].track(TRACK_ROLL)->keys[0].values[0], 90.0f);
    EXPECT_NE(r.trace.find("\n    Camera Target Block\n      Target Id: 7\n"), std::string::npos);
}

TEST(Studio3DSReader, GeometrySwapsTheAxesAndKeepsFrontFaces) {
    // A file position (1, 2, 3) with identity axes and no pivot is (1, 3, 2).
    const Read r = read(studio3DSFile({test::material(test::Material3ds("M")),
                                 meshObject("Tri", {{1, 2, 3, 0, 0.25f}, {2, 2, 3}, {1, 3, 3}}, {{0, 1, 2}}, {{"M", {0}}})}));
    // The arguments are the mesh, a zero pivot and a colour list with one entry for the one
    // material.
    const Studio3DSGeometry g = studio3DSGeometry(r.scene->meshes[0], {0, 0, 0}, {0xFF102030u});
    ASSERT_EQ(g.vertices.size(), 3u);
    EXPECT_FLOAT_EQ(g.vertices[0].x, 1.0f);
    EXPECT_FLOAT_EQ(g.vertices[0].y, 3.0f);
    EXPECT_FLOAT_EQ(g.vertices[0].z, 2.0f);
    // The texture v is flipped: 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(g.vertices[0].v0, 0.75f);
    // Face 0 is in group M, which is material index 0, so its corners take the first colour
    // passed.
    EXPECT_EQ(g.vertices[0].colour, 0xFF102030u);
    // The face (0, 1, 2) spans the file's x-y plane counter-clockwise seen
    // from +z: its outward normal is file +z, scene +y.
    EXPECT_NEAR(g.vertices[1].ny, 1.0f, 1e-6f);
    ASSERT_EQ(g.parts.size(), 1u);
    EXPECT_EQ(g.parts[0].indices, (std::vector<std::uint16_t>{2, 1, 0}));
    // Drawn as (2, 1, 0) the triangle runs clockwise seen from above, where
    // its normal points: the device's front side.
    const MeshVertex &a = g.vertices[2], &b = g.vertices[1], &c = g.vertices[0];
    // Seen from +y with z up the screen, x runs right: a negative turn.
    const float turn = (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
    EXPECT_LT(turn, 0.0f) << "clockwise seen from +y";
}

TEST(Studio3DSReader, GeometryTakesPivotAndAxesOffInTheObjectsOwnSpace) {
    // The object was modelled at the origin, then turned 90 degrees about
    // the file's z axis and moved to (5, 0, 0); the file stores the moved
    // vertices and those axes. Its node's pivot (1, 0, 2) is in the object's
    // own space.
    const auto bytes = studio3DSFile({test::material(test::Material3ds("M")),
                                meshObject("Box", {{5, 1, 2}, {5, 2, 2}, {4, 1, 2}}, {{0, 1, 2}}, {{"M", {0}}},
                                           std::array<std::array<float, 3>, 4>{{{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {5, 0, 0}}})});
    const Read r = read(bytes);
    // Worked for the third vertex: file (4, 1, 2) minus the origin row (5, 0, 0) is (-1, 1, 2).
    // Its dot products with the axis rows (0, 1, 0), (-1, 0, 0) and (0, 0, 1) give (1, 1, 2).
    const Studio3DSGeometry g = studio3DSGeometry(r.scene->meshes[0], {1, 0, 2}, {0});
    // File (5, 1, 2) is (1, 0, 2) before the turn and the move: the pivot.
    EXPECT_NEAR(g.vertices[0].x, 0.0f, 1e-6f);
    EXPECT_NEAR(g.vertices[0].y, 0.0f, 1e-6f);
    EXPECT_NEAR(g.vertices[0].z, 0.0f, 1e-6f);
    // File (5, 2, 2) is (2, 0, 2) in its own space: pivot off, (1, 0, 0),
    // which is (1, 0, 0) in the scene's axes as well.
    EXPECT_NEAR(g.vertices[1].x, 1.0f, 1e-6f);
    EXPECT_NEAR(g.vertices[1].y, 0.0f, 1e-6f);
    EXPECT_NEAR(g.vertices[1].z, 0.0f, 1e-6f);
    // File (4, 1, 2) is (1, 1, 2): pivot off (0, 1, 0), scene (0, 0, 1).
    EXPECT_NEAR(g.vertices[2].x, 0.0f, 1e-6f);
    EXPECT_NEAR(g.vertices[2].y, 0.0f, 1e-6f);
    EXPECT_NEAR(g.vertices[2].z, 1.0f, 1e-6f);
}

// Of the five faces, face 2 names a material the file lacks and face 4 is in no group. Both get
// material index -1 and share the default part, which follows the parts of A and B. A vertex used
// by several parts keeps the colour of the last part written.
TEST(Studio3DSReader, FacesOfNoMaterialGoToTheGreyPartLastAndSharedVerticesTakeTheLastColour) {
    // Four faces round one vertex: A, B, a material the file lacks, A; and
    // a fifth face in no group at all.
    const auto bytes =
        studio3DSFile({test::material(test::Material3ds("A")), test::material(test::Material3ds("B")),
                 meshObject("Fan", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}},
                            {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}, {1, 4, 5}},
                            {{"A", {0, 3}}, {"B", {1}}, {"Nowhere", {2}}})});
    const Read r = read(bytes);
    EXPECT_EQ(r.scene->meshes[0].faces[2].materialIndex, -1);
    EXPECT_EQ(r.scene->meshes[0].faces[4].materialIndex, -1);
    // One colour is given per file material, A then B, and the empty braces value-initialise the
    // pivot.
    const Studio3DSGeometry g = studio3DSGeometry(r.scene->meshes[0], {}, {0xAAAAAAAAu, 0xBBBBBBBBu});
    ASSERT_EQ(g.parts.size(), 3u);
    // These are A's faces 0 (0, 1, 2) and 3 (0, 4, 1), each reversed.
    EXPECT_EQ(g.parts[0].indices, (std::vector<std::uint16_t>{2, 1, 0, 1, 4, 0}));
    EXPECT_EQ(g.parts[1].indices, (std::vector<std::uint16_t>{3, 2, 0}));
    EXPECT_EQ(g.parts[2].material, kDefaultMaterialPart);
    // These are faces 2 (0, 3, 4) and 4 (1, 4, 5), reversed and in face order.
    EXPECT_EQ(g.parts[2].indices, (std::vector<std::uint16_t>{4, 3, 0, 5, 4, 1}));
    const std::uint32_t grey = 0xFF7F7F7Fu;  // 0.5 x 255 truncated
    EXPECT_EQ(g.vertices[0].colour, grey) << "the grey part comes last";
    EXPECT_EQ(g.vertices[2].colour, 0xBBBBBBBBu) << "B comes after A in the material list";
    // Vertex 5 is used only by face 4, which is in the default part.
    EXPECT_EQ(g.vertices[5].colour, grey);
}

// Each case puts a material, one damaged chunk and then a good mesh object into one file. The read
// must report exactly the one expected problem line and still read the later mesh with its three
// vertices and one face.
TEST(Studio3DSReader, DamageCostsOnlyTheDamagedPiece) {
    const auto okTriangle = [] { return meshObject("Good", triangle(), {{0, 1, 2}}); };
    struct Case {
        const char* what;
        Studio3DSChunk damaged;
        // A chunk header is a two-byte id plus a four-byte length, so a claimed length of 3 falls
        // below it. The track case's fourth value is its key count of 1000000000.
        const char* problem;
    } cases[] = {
        {"a vertex list claiming more bytes than its object holds",
         Studio3DSChunk(0x4000).str("Bad").add(Studio3DSChunk(0x4100).add(Studio3DSChunk(0x4110).u16(1).vec(1, 2, 3).claimLength(500))),
         "test.3ds: chunk 4110 claims more bytes than its parent holds (dropped with the rest of its parent)\n"},
        {"a length below the header's own size",
         Studio3DSChunk(0x4000).str("Bad").add(Studio3DSChunk(0x4100).add(Studio3DSChunk(0x4110).claimLength(3))),
         "test.3ds: chunk 4110 claims fewer bytes than its own header (dropped with the rest of its parent)\n"},
        {"more vertices counted than stored",
         Studio3DSChunk(0x4000).str("Bad").add(Studio3DSChunk(0x4100).add(Studio3DSChunk(0x4110).u16(1000).vec(1, 2, 3))),
         "test.3ds: chunk 4110 is shorter than its values (dropped)\n"},
        {"a face naming a missing vertex",
         meshObject("Bad", triangle(), {{0, 1, 2}, {0, 1, 9}, {2, 1, 0}}),
         "test.3ds: face refers to a missing vertex (dropped)\n"},
        {"a material group naming a missing face",
         meshObject("Bad", triangle(), {{0, 1, 2}}, {{"M", {0, 40}}}),
         "test.3ds: material group names a missing face (ignored)\n"},
        {"a track counting a billion keys",
         Studio3DSChunk(0xB000).add(Studio3DSChunk(0xB002).add(Studio3DSChunk(0xB020).u16(0).u32(0).u32(0).u32(1000000000).u32(0))),
         "test.3ds: track claims more keys than its chunk holds (dropped)\n"},
        {"an object name without its terminator", Studio3DSChunk(0x4000).u8('B').u8('a').u8('d'),
         "test.3ds: chunk 4000 is shorter than its values (dropped)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The good object comes after the damaged chunk, so reading it shows that the reader went
        // on past the damage.
        const Read r = read(studio3DSFile({test::material(test::Material3ds("M")), c.damaged, okTriangle()}));
        EXPECT_EQ(r.problems, c.problem);
        // back() is used because a damaged object may still leave a mesh entry ahead of the good
        // one.
        const EditorMesh& good = r.scene->meshes.back();
        EXPECT_EQ(good.name, "Good");
        EXPECT_EQ(good.vertices.size(), 3u);
        EXPECT_EQ(good.faces.size(), 1u);
    }
    // What the damage left of the face list: the two good faces.
    const Read faces = read(studio3DSFile({meshObject("Bad", triangle(), {{0, 1, 2}, {0, 1, 9}, {2, 1, 0}})}));
    ASSERT_EQ(faces.scene->meshes[0].faces.size(), 2u);
    // Worked: of the faces (0,1,2), (0,1,9) and (2,1,0), the middle one is lost, which leaves
    // (2,1,0) second.
    EXPECT_EQ(faces.scene->meshes[0].faces[1].a, 2);
}

// Wraps a mesh object in 1000 levels of 0x3D3D chunks and reads the bare chunk bytes without the
// file wrapper. The depth limit must be reported once and the mesh dropped.
TEST(Studio3DSReader, NestingDeeperThanAnyRealFileIsDropped) {
    Studio3DSChunk inner = meshObject("Deep", triangle(), {{0, 1, 2}});
    for (int i = 0; i < 1000; ++i) inner = Studio3DSChunk(0x3D3D).add(inner);
    const Read r = read(inner.bytes());
    EXPECT_EQ(r.problems, "test.3ds: chunks nested too deeply (the inner ones dropped)\n");
    EXPECT_TRUE(r.scene->meshes.empty());
}

// Reads every prefix of a full file, from 0 bytes to all of them, then the whole file with each
// byte flipped by 0x01, 0x80 and 0xFF. There are no expectations: the test passes if every call
// returns. Tracing is off, and capture3ds collects what is reported.
TEST(Studio3DSReader, EveryCutAndFlippedByteReadsSafely) {
    Studio3DSFileNode box(0xB002, 0, "Box");
    box.position = {{0, {1, 2, 3}}, {10, {4, 5, 6}}};
    box.rotation = {{0, {1, 0, 0, 1}}, {5, {0.5f, 1, 0, 0}}};
    test::Material3ds textured("M");
    textured.texture = "m.tga";
    const auto bytes = studio3DSFile({test::material(textured),
                                meshObject("Box", triangle(), {{0, 1, 2}}, {{"M", {0}}})},
                               {media::studio3DSNode(box), media::studio3DSNode(Studio3DSFileNode(0xB004, 1, "Box"))});
    test::capture3ds([&](std::FILE*) {
        for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
            LoadProblems problems("cut.3ds");
            readStudio3DS(bytes.data(), cut, nullptr, problems);
        }
        for (std::size_t at = 0; at < bytes.size(); ++at) {
            for (std::uint8_t flip : {0x01, 0x80, 0xFF}) {
                std::vector<std::uint8_t> damaged = bytes;
                damaged[at] ^= flip;
                LoadProblems problems("flipped.3ds");
                readStudio3DS(damaged.data(), damaged.size(), nullptr, problems);
            }
        }
    });
}

}  // namespace
}  // namespace kelmar
