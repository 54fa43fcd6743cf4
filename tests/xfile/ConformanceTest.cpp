// The real-world .x files of the shared fixtures read with the counts they
// hold (counted by hand in the text files; the binary and compressed cubes
// hold the text cube).

#include <gtest/gtest.h>

#include <string>

#include "support/RealFiles.h"
#include "support/TestSupport.h"
#include "xfile/XFileTestSupport.h"

namespace kelmar::test {
namespace {

using xfile::ObjectType;

// Holds what one fixture read gives. The document is null when the reader refused the file. The
// meshes come from that document. The problems are the text of every line said while reading and
// loading.
struct Loaded {
    std::unique_ptr<xfile::Document> document;
    std::vector<std::unique_ptr<xfile::SkinMesh>> meshes;
    std::string problems;
};

// Reads the fixture's bytes from fixturesDir()/x/name. It then runs the reader and the mesh loader
// inside one catchProblems call, so the lines from both steps land in one string, labelled with
// the file's name.
Loaded loadFixture(const std::string& name) {
    Loaded out;
    const std::vector<unsigned char> bytes = readFileBytes(fixturesDir() / "x" / name);
    out.problems = catchProblems(
        [&](LoadProblems& problems) {
            out.document = xfile::readXFile(bytes.data(), bytes.size(), problems);
            // Meshes are loaded only when a document came back, so a refused file gives an empty
            // mesh list rather than a dereference of null.
            if (out.document) out.meshes = xfile::loadSkinMeshes(*out.document, problems);
        },
        name);
    return out;
}

// Each row holds the counts found by hand in one file. The three cube encodings share one set of
// numbers because they hold the same cube. The triangles column is checked through
// triangleCount(), apart from the faces column.
REAL_FILES_TEST(XFileConformance, EveryFixtureReadsWithTheCountsItHolds, "x") {
    const struct {
        const char* file;
        xfile::Encoding encoding;
        int frames, animationSets, animations;
        const char* mesh;
        std::size_t vertices, faces, triangles, materials, bones;
    } cases[] = {
        {"test_cube_text.x", xfile::Encoding::Text, 2, 0, 0, "Cube", 24, 12, 12, 1, 1},
        {"test_cube_binary.x", xfile::Encoding::Binary, 2, 0, 0, "Cube", 24, 12, 12, 1, 1},
        {"test_cube_compressed.x", xfile::Encoding::CompressedBinary, 2, 0, 0, "Cube", 24, 12, 12, 1, 1},
        {"test.x", xfile::Encoding::Text, 1, 0, 0, "pCubeShape1", 24, 12, 12, 1, 0},
        {"kwxport_test_cubewithvcolors.x", xfile::Encoding::Text, 1, 0, 0, "mesh_Box01", 24, 12, 12, 3, 0},
        {"anim_test.x", xfile::Encoding::Text, 4, 1, 4, "pCylinderShape1", 1720, 840, 840, 1, 4},
    };
    // For each file: the document must be complete and silent, its encoding must be detected from
    // the header, its objects must be counted by type, and exactly one mesh must be loaded with
    // the listed sizes.
    for (const auto& c : cases) {
        Loaded x = loadFixture(c.file);
        // ASSERT rather than EXPECT, because every check after this dereferences the document.
        ASSERT_TRUE(x.document) << c.file << ": " << x.problems;
        EXPECT_TRUE(x.document->complete) << c.file;
        EXPECT_EQ(x.problems, "") << c.file;
        EXPECT_EQ(x.document->encoding, c.encoding) << c.file;
        EXPECT_EQ(countObjects(*x.document, ObjectType::Frame), c.frames) << c.file;
        EXPECT_EQ(countObjects(*x.document, ObjectType::AnimationSet), c.animationSets) << c.file;
        EXPECT_EQ(countObjects(*x.document, ObjectType::Animation), c.animations) << c.file;
        // One mesh exactly, since meshes[0] is dereferenced next.
        ASSERT_EQ(x.meshes.size(), 1u) << c.file;
        const xfile::SkinMesh& m = *x.meshes[0];
        EXPECT_EQ(m.name, c.mesh) << c.file;
        // Both the count the file declares and the positions actually loaded must match, so no
        // vertex was dropped or added on the way.
        EXPECT_EQ(m.fileVertexCount, c.vertices) << c.file;
        EXPECT_EQ(m.positions.size(), c.vertices) << c.file;
        EXPECT_EQ(m.fileFaceCount, c.faces) << c.file;
        // Faces are likewise checked both as declared and as loaded.
        EXPECT_EQ(m.faces.size(), c.faces) << c.file;
        EXPECT_EQ(m.triangleCount(), c.triangles) << c.file;
        EXPECT_EQ(m.materials.size(), c.materials) << c.file;
        EXPECT_EQ(m.bones.size(), c.bones) << c.file;
    }
}

// Compares the binary and compressed cubes with the text cube value by value: positions, corner
// indices, the single bone's frame name, vertices and weights, and the first material.
REAL_FILES_TEST(XFileConformance, TheBinaryAndCompressedCubesHoldTheTextCube, "x") {
    Loaded text = loadFixture("test_cube_text.x");
    ASSERT_EQ(text.meshes.size(), 1u);
    const xfile::SkinMesh& t = *text.meshes[0];
    for (const char* other : {"test_cube_binary.x", "test_cube_compressed.x"}) {
        Loaded x = loadFixture(other);
        ASSERT_EQ(x.meshes.size(), 1u) << other;
        const xfile::SkinMesh& m = *x.meshes[0];
        ASSERT_EQ(m.positions.size(), t.positions.size()) << other;
        for (std::size_t i = 0; i < t.positions.size(); ++i) {
            EXPECT_FLOAT_EQ(m.positions[i].x, t.positions[i].x) << other << " vertex " << i;
            EXPECT_FLOAT_EQ(m.positions[i].y, t.positions[i].y) << other << " vertex " << i;
            EXPECT_FLOAT_EQ(m.positions[i].z, t.positions[i].z) << other << " vertex " << i;
        }
        EXPECT_EQ(m.cornerVertices, t.cornerVertices) << other;
        EXPECT_EQ(m.cornerNormals, t.cornerNormals) << other;
        // The text cube's bones[0] is also read below; its single bone is the bones column of its
        // row in the test above.
        ASSERT_EQ(m.bones.size(), 1u) << other;
        EXPECT_EQ(m.bones[0].frameName, t.bones[0].frameName) << other;
        EXPECT_EQ(m.bones[0].vertices, t.bones[0].vertices) << other;
        EXPECT_EQ(m.bones[0].weights, t.bones[0].weights) << other;
        EXPECT_FLOAT_EQ(m.materials[0].material.power, t.materials[0].material.power) << other;
        // The text writes six decimals of the binary's exact value.
        EXPECT_NEAR(m.materials[0].material.diffuse.r, t.materials[0].material.diffuse.r, 1e-6) << other;
    }
}

// The fixture has one skin weight naming a vertex past the cube's end. Only that weight goes, and
// the rest of the bone, the mesh and the document stay.
REAL_FILES_TEST(XFileConformance, TheOutOfRangeSkinWeightIsDroppedWithOneLine, "x") {
    Loaded x = loadFixture("malformed_skinweights_oob.x");
    ASSERT_TRUE(x.document);
    ASSERT_EQ(x.meshes.size(), 1u);
    ASSERT_EQ(x.meshes[0]->bones.size(), 1u);
    const xfile::Bone& bone = x.meshes[0]->bones[0];
    EXPECT_EQ(bone.vertices.size(), 23u);
    // Every remaining vertex index lies below 24, the cube's vertex count.
    for (std::uint32_t v : bone.vertices) EXPECT_LT(v, 24u);
    EXPECT_EQ(x.problems,
              "malformed_skinweights_oob.x: a skin weight names a vertex past the end (weight dropped)\n");
}

// Texture file names come through exactly as written, backslashes and drive letter included, and
// vertex colours come through one per vertex.
REAL_FILES_TEST(XFileConformance, TextureNamesAndVertexColoursComeThrough, "x") {
    Loaded maya = loadFixture("test.x");
    ASSERT_EQ(maya.meshes.size(), 1u);
    EXPECT_EQ(maya.meshes[0]->materials[0].textureFile, ".\\test.png");
    Loaded max = loadFixture("kwxport_test_cubewithvcolors.x");
    ASSERT_EQ(max.meshes.size(), 1u);
    const xfile::SkinMesh& m = *max.meshes[0];
    EXPECT_EQ(m.materials[0].textureFile, "C:\\code\\sourceforge\\kwxport\\trunkMerged\\test\\data\\bottom.tga");
    ASSERT_EQ(m.colors.size(), 24u);
    EXPECT_EQ(m.colors[0], 0xFFFF0000u);  // vertex 0 is red, the next white
    EXPECT_EQ(m.colors[1], 0xFFFFFFFFu);
}

}  // namespace
}  // namespace kelmar::test
