// Reading meshes for skinning: what a damaged element costs (that element,
// with one line) and how faces, normals and materials line up.

#include <gtest/gtest.h>

#include <string>

#include "xfile/XFileTestSupport.h"

namespace kelmar::test {
namespace {

// A mesh of four vertices and two triangles, with `children` inside it.
std::string twoTriangles(const std::string& children, const std::string& faces = "2; 3;0,1,2;, 3;0,2,3;;") {
    // Builds the text of one mesh named M whose four positions are the corners of a unit square at
    // z = 0; by default the faces are the triangles 0,1,2 and 0,2,3, and callers pass a different
    // face list to damage one face, or put child elements in `children`.
    return "Mesh M { 4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;;\n" + faces + "\n" + children + "\n}\n";
}

// In the .x layout this is a face colour of 1,1,1,1, a power of 0, and black specular and emissive
// colours, so a material list can hold it without giving any other values.
const char kMaterial[] = "Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; }";

// The first mesh loaded, or null if none came through, along with every problem line from both
// parsing and loading, in that order.
struct MeshRead {
    std::unique_ptr<xfile::SkinMesh> mesh;
    std::string problems;
};

// Parses `body` after the text header, then loads skin meshes under a fresh LoadProblems and keeps
// only the first mesh.
MeshRead readMesh(const std::string& body) {
    MeshRead out;
    ReadX r = readText(body);
    out.problems = r.problems;
    // If the parse failed there is nothing to load, so the mesh stays null and the caller's
    // assertion prints the parse problems.
    if (!r.document) return out;
    out.problems += catchProblems([&](LoadProblems& p) {
        std::vector<std::unique_ptr<xfile::SkinMesh>> meshes = xfile::loadSkinMeshes(*r.document, p);
        if (!meshes.empty()) out.mesh = std::move(meshes[0]);
    });
    return out;
}

// Worked from the cases: the face 0,2,9 names vertex 9 of four, so one face of two is kept. The
// weight list 0,1,40 loses only 40, so two weights are left. A bone that counts 900 weights but
// holds two is dropped whole, so no bone is left.
TEST(SkinMeshRead, ADamagedElementIsDroppedWithOneLine) {
    const struct {
        const char* what;
        std::string body;
        std::size_t faces;  // kept
        std::size_t weights;  // of the first bone
        const char* says;
    } cases[] = {
        {"a face corner past the end", twoTriangles("", "2; 3;0,1,2;, 3;0,2,9;;"), 1, 0, "face corner names a vertex past"},
        {"a face of two corners", twoTriangles("", "2; 3;0,1,2;, 2;0,2;;"), 1, 0, "fewer than three corners"},
        {"a material index past the end",
         twoTriangles(std::string("MeshMaterialList { 1; 2; 0, 4;; ") + kMaterial + " }"), 1, 0,
         "names a material past the end"},
        {"a skin weight past the end",
         twoTriangles("SkinWeights { \"B\"; 3; 0, 1, 40; 1.0, 1.0, 1.0; 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; }"), 2, 2,
         "skin weight names a vertex past the end"},
        {"skin weights counting more than they hold",
         twoTriangles("SkinWeights { \"B\"; 900; 0, 1; 1.0, 1.0; }"), 2, 0, "skin weights cut short"},
        {"a normal index past the end",
         twoTriangles("MeshNormals { 1; 0;0;1;; 2; 3;0,0,0;, 3;0,0,5;; }"), 2, 0, "names a normal past the end"},
        {"fewer texture coordinates than vertices", twoTriangles("MeshTextureCoords { 2; 0;0;, 1;0;; }"), 2, 0,
         "different number of texture coordinates"},
    };
    for (const auto& c : cases) {
        MeshRead r = readMesh(c.body);
        ASSERT_TRUE(r.mesh) << c.what << ": " << r.problems;
        EXPECT_EQ(r.mesh->faces.size(), c.faces) << c.what;
        // A count of zero means the case expects no bone at all, either because none was written
        // or because the whole bone was dropped.
        if (c.weights) {
            ASSERT_EQ(r.mesh->bones.size(), 1u) << c.what;
            EXPECT_EQ(r.mesh->bones[0].vertices.size(), c.weights) << c.what;
        } else {
            EXPECT_TRUE(r.mesh->bones.empty()) << c.what;
        }
        // lineCount counts newlines, so parse and load together must report exactly one problem.
        EXPECT_EQ(lineCount(r.problems), 1) << c.what << ": " << r.problems;
        EXPECT_NE(r.problems.find(c.says), std::string::npos) << c.what << ": " << r.problems;
        // Whatever was dropped, every index left names something that exists.
        for (std::uint32_t v : r.mesh->cornerVertices) EXPECT_LT(v, r.mesh->positions.size()) << c.what;
        for (std::uint32_t n : r.mesh->cornerNormals) EXPECT_LT(n, r.mesh->normals.size()) << c.what;
        // The corner range of each kept face must lie inside cornerVertices, so dropping a face
        // leaves no range pointing past the end.
        for (const auto& f : r.mesh->faces) EXPECT_LE(f.firstCorner + f.cornerCount, r.mesh->cornerVertices.size());
    }
}

// In these cases a declared count exceeds what follows: 4000000000 vertices with two given, 7
// faces with one, and a face of 99 corners with three. The whole mesh is lost, with one line
// naming the mesh.
TEST(SkinMeshRead, AMeshWhoseListsAreCutShortIsDropped) {
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"more vertices than given", "Mesh M { 4000000000; 0;0;0;, 1;0;0;; 0;; }"},
        {"more faces than given", "Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 7; 3;0,1,2;; }"},
        {"a face with more corners than given", "Mesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 99;0,1,2;; }"},
    };
    for (const auto& c : cases) {
        MeshRead r = readMesh(c.body);
        EXPECT_FALSE(r.mesh) << c.what;
        EXPECT_EQ(lineCount(r.problems), 1) << c.what << ": " << r.problems;
        EXPECT_NE(r.problems.find("mesh M: its"), std::string::npos) << c.what << ": " << r.problems;
    }
}

// The list declares two materials but gives one index, 1, for a mesh of two faces; face 1 has no
// index of its own and takes 1 as well, and no problem is reported.
TEST(SkinMeshRead, FacesPastTheMaterialIndexListTakeItsLastIndex) {
    MeshRead r = readMesh(twoTriangles(std::string("MeshMaterialList { 2; 1; 1;; ") + kMaterial + kMaterial + " }"));
    ASSERT_TRUE(r.mesh);
    EXPECT_EQ(r.problems, "");
    ASSERT_EQ(r.mesh->faces.size(), 2u);
    EXPECT_EQ(r.mesh->faces[0].material, 1u);
    EXPECT_EQ(r.mesh->faces[1].material, 1u);
}

TEST(SkinMeshRead, NormalsFollowTheCornersOrAreWorkedOutFromTheFaces) {
    // Corner normals from the file: both triangles share vertex 0 with
    // different normals.
    MeshRead given = readMesh(twoTriangles("MeshNormals { 2; 0;0;-1;, 0;1;0;; 2; 3;0,0,0;, 3;1,1,1;; }"));
    ASSERT_TRUE(given.mesh);
    // Each face's normal indices are laid out per corner in face order: 0,0,0 for the first face,
    // then 1,1,1.
    EXPECT_EQ(given.mesh->cornerNormals, (std::vector<std::uint32_t>{0, 0, 0, 1, 1, 1}));
    // Without normals: (1,0,0) x (1,1,0) = +z; the corners run clockwise seen
    // from +z, so that is the side the faces show.
    MeshRead worked = readMesh(twoTriangles(""));
    ASSERT_TRUE(worked.mesh);
    // With no MeshNormals in the file, one normal is worked out for each of the four positions.
    ASSERT_EQ(worked.mesh->normals.size(), 4u);
    for (const Vec3& n : worked.mesh->normals) {
        EXPECT_FLOAT_EQ(n.x, 0.0f);
        EXPECT_FLOAT_EQ(n.y, 0.0f);
        EXPECT_FLOAT_EQ(n.z, 1.0f);
    }
}

}  // namespace
}  // namespace kelmar::test
