// The .x reader: encodings, templates, references, and damaged files.

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>

#include "platform/xfile/SkinMesh.h"
#include "support/RealFiles.h"
#include "support/TestSupport.h"
#include "xfile/XFileTestSupport.h"

namespace kelmar::test {
namespace {

using xfile::DataObject;
using xfile::Document;
using xfile::Encoding;
using xfile::ObjectType;

// A text file of one frame holding a quad mesh with a referenced material.
const char kQuadBody[] = R"(
// comments run to the end of the line
Material Red { 1.0;0.0;0.0;1.0;; 5.0; 0.5;0.5;0.5;; 0.0;0.0;0.0;;
  TextureFileName { "maps\\red.tga"; }   # template names ignore case
}
Frame Root {
  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 2,3,4,1;; }
  Mesh Quad {
    4; 0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;;
    1; 4;0,1,2,3;;
    MeshMaterialList { 1; 1; 0;; { Red } }
  }
}
)";

// kQuadBody holds two top-level objects: a Material, and a Frame holding a transform and a mesh.
// The mesh's material list refers back to the Material by name.
TEST(XFileReader, ReadsObjectsTheirValuesAndResolvedReferences) {
    ReadX r = readText(kQuadBody);
    ASSERT_TRUE(r.document);
    EXPECT_EQ(r.problems, "");
    EXPECT_TRUE(r.document->complete);
    EXPECT_EQ(r.document->encoding, Encoding::Text);
    ASSERT_EQ(r.document->objects.size(), 2u);
    // Top-level objects keep file order: Red first, Root second.
    const DataObject& material = *r.document->objects[0];
    EXPECT_EQ(material.type, ObjectType::Material);
    EXPECT_EQ(material.name, "Red");
    ASSERT_EQ(material.children.size(), 1u);
    EXPECT_EQ(material.children[0].data().type, ObjectType::TextureFilename);

    const DataObject& frame = *r.document->objects[1];
    EXPECT_EQ(frame.type, ObjectType::Frame);
    ASSERT_EQ(frame.children.size(), 2u);
    // The matrix is read from the transform's sixteen values. _41 and _43 are the last row's 2 and
    // 4 ("2,3,4,1").
    xfile::ValueReader matrix(frame.children[0].data());
    Matrix m;
    ASSERT_TRUE(matrix.matrix(m));
    EXPECT_FLOAT_EQ(m._41, 2.0f);
    EXPECT_FLOAT_EQ(m._43, 4.0f);

    // The mesh is the frame's second child, after FrameTransformMatrix.
    const DataObject& mesh = frame.children[1].data();
    ASSERT_EQ(mesh.type, ObjectType::Mesh);
    const DataObject& list = mesh.children[0].data();
    ASSERT_EQ(list.children.size(), 1u);
    EXPECT_TRUE(list.children[0].isReference());
    // The reference resolves to the very top-level Material object, compared by address.
    EXPECT_EQ(&list.children[0].data(), &material);

    std::unique_ptr<xfile::SkinMesh> skin;
    // Problems said while loading the mesh are caught here but not checked.
    catchProblems([&](LoadProblems& p) { skin = xfile::loadSkinMesh(mesh, p); });
    ASSERT_TRUE(skin);
    ASSERT_EQ(skin->materials.size(), 1u);
    EXPECT_EQ(skin->materials[0].textureFile, "maps\\red.tga");  // the doubled backslash is one
    EXPECT_FLOAT_EQ(skin->materials[0].material.power, 5.0f);
    // The single face has four corners, 4;0,1,2,3, and is counted as two triangles.
    EXPECT_EQ(skin->triangleCount(), 2u);
}

// The same quad in binary, with 32- and 64-bit floats.
std::string binaryQuad(bool doubles) {
    // BinaryX builds the file token by token: names before a brace, open and close for the braces,
    // integer and float lists in between. The doubles flag selects 64-bit floats.
    BinaryX b(doubles);
    b.name("Frame").name("Root").open();
    b.name("Mesh").name("Quad").open();
    b.integers({4});
    // The fourth vertex's x is 0.1, which no float holds exactly. Reading the list with the wrong
    // width would not give 0.1f back, while both widths read correctly do.
    b.floats({0, 0, 0, 1, 0, 0, 1, 1, 0, 0.1, 1, 0});
    b.integers({1, 4, 0, 1, 2, 3});
    // The two closes end the Mesh and then the Frame.
    b.close().close();
    return b.bytes();
}

TEST(XFileReader, BinaryFloatsOfEitherSize) {
    for (bool doubles : {false, true}) {
        ReadX r = readX(binaryQuad(doubles));
        ASSERT_TRUE(r.document) << r.problems;
        EXPECT_EQ(r.problems, "");
        // floatBits follows the header's float size field.
        EXPECT_EQ(r.document->floatBits, doubles ? 64u : 32u);
        // objects[0] is Frame Root, and its first child is the mesh.
        const DataObject& mesh = r.document->objects[0]->children[0].data();
        std::unique_ptr<xfile::SkinMesh> skin;
        catchProblems([&](LoadProblems& p) { skin = xfile::loadSkinMesh(mesh, p); });
        ASSERT_TRUE(skin);
        ASSERT_EQ(skin->positions.size(), 4u);
        EXPECT_FLOAT_EQ(skin->positions[3].x, 0.1f) << (doubles ? "64-bit" : "32-bit");
        EXPECT_EQ(skin->faces.size(), 1u);
    }
}

// A text file big enough for several compressed blocks; later blocks refer
// back into earlier ones, so the reader must carry the dictionary.
std::string manyVertexMesh() {
    // 3000 vertex lines make tens of kilobytes of text. x and y cycle with periods 7 and 5, so
    // lines repeat their patterns, and z = i keeps each line distinct.
    std::string body = "Mesh Big {\n3000;\n";
    for (int i = 0; i < 3000; ++i)
        body += std::to_string(i % 7) + ".500000;" + std::to_string(i % 5) + ".250000;" + std::to_string(i) + ".0;,\n";
    // One triangle face closes the mesh.
    body += "1; 3;0,1,2;;\n}\n";
    return "xof 0303txt 0032\n" + body;
}

// Each plain file is packed by compressX at the given block size. The packed form must read with
// no problems to the same values as the plain form.
TEST(XFileReader, CompressedFilesReadAsTheirPlainForm) {
    struct Case {
        const char* what;
        std::string plain;
        std::size_t blockSize;
    };
    const Case cases[] = {
        {"text in one block", manyVertexMesh(), 1u << 15},
        {"text in many blocks", manyVertexMesh(), 4096},
        {"binary in small blocks", binaryQuad(false), 16},
    };
    for (const Case& c : cases) {
        ReadX plain = readX(c.plain);
        ReadX packed = readX(compressX(c.plain, c.blockSize));
        ASSERT_TRUE(packed.document) << c.what << ": " << packed.problems;
        EXPECT_EQ(packed.problems, "") << c.what;
        EXPECT_EQ(packed.document->encoding,
                  c.plain[8] == 't' ? Encoding::CompressedText : Encoding::CompressedBinary);
        const DataObject& a = *plain.document->objects.back();
        const DataObject& b = *packed.document->objects.back();
        ASSERT_EQ(a.values.size(), b.values.size()) << c.what;
        // Only the last top-level object's values are compared, through each value's u member.
        for (std::size_t i = 0; i < a.values.size(); ++i) ASSERT_EQ(a.values[i].u, b.values[i].u) << c.what << " value " << i;
    }
}

// The body holds three integers, then the floats, all as values of one frame, read in order.
TEST(XFileReader, TextNumbersReadAsTheStandardConversionReadsThem) {
    // Integers stay integers; everything with a point or an exponent is the
    // float nearest the decimal, including long mantissas and big exponents.
    const char* const floats[] = {"0.639216", "-0.000000", "1e-005", "-1.5E+3", ".5", "+3.25", "96.078430",
                                  "0.1234567890123456789012", "123456789012345678901234.5", "1e-40", "3.4e38",
                                  "0.30000000000000004", "-7.000001"};
    // 18446744073709551615 is 2^64 - 1, and the test expects it to read as a Float rather than as
    // a count.
    std::string body = "Frame A { 24; -3; 18446744073709551615; ";
    for (const char* f : floats) body += std::string(f) + "; ";
    ReadX r = readText(body + "}");
    ASSERT_TRUE(r.document) << r.problems;
    const std::vector<xfile::Value>& v = r.document->objects[0]->values;
    ASSERT_EQ(v.size(), 3 + std::size(floats));
    EXPECT_EQ(v[0].kind, xfile::Value::Kind::Unsigned);
    EXPECT_EQ(v[0].u, 24u);
    EXPECT_EQ(v[1].kind, xfile::Value::Kind::Negative);
    EXPECT_EQ(v[1].i, -3);
    EXPECT_EQ(v[2].kind, xfile::Value::Kind::Float);  // too long for a count
    for (std::size_t i = 0; i < std::size(floats); ++i) {
        EXPECT_EQ(v[3 + i].kind, xfile::Value::Kind::Float) << floats[i];
        // The expected value is strtod's double narrowed to float, compared exactly.
        EXPECT_EQ(v[3 + i].f, static_cast<float>(std::strtod(floats[i], nullptr))) << floats[i];
    }
}

TEST(XFileReader, FilesThatAreNotReadableXFilesAreRefusedWithOneLine) {
    std::string damagedBlock = compressX(manyVertexMesh(), 4096);
    // Offset 24 is past the 16-byte header, the 4-byte declared size, and the first block's two
    // 16-bit sizes, so it hits the 'C' of the first block's "CK".
    damagedBlock[20 + 4] = 'X';  // the first block's CK signature
    std::string cutBlock = compressX(manyVertexMesh(), 4096);
    // Dropping the last 100 bytes leaves the final block claiming more data than is left.
    cutBlock.resize(cutBlock.size() - 100);
    const struct {
        const char* what;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"no header", "Frame Root { }", "not a DirectX .x file"},
        {"short", "xof 03", "not a DirectX .x file"},
        {"another version", "xof 0402txt 0032 Frame A {}", "version 0402"},
        {"unknown encoding", "xof 0303abc 0032 Frame A {}", "unknown encoding"},
        {"unknown float size", "xof 0303txt 0016 Frame A {}", "float size"},
        {"damaged block", damagedBlock, "CK signature"},
        {"cut compressed data", cutBlock, "past the end"},
    };
    // Every refused file gives no document and exactly one line, prefixed with the file name
    // "test.x: ".
    for (const auto& c : cases) {
        ReadX r = readX(c.bytes);
        EXPECT_FALSE(r.document) << c.what;
        EXPECT_EQ(lineCount(r.problems), 1) << c.what << ": " << r.problems;
        EXPECT_NE(r.problems.find("test.x: "), std::string::npos) << c.what;
        EXPECT_NE(r.problems.find(c.says), std::string::npos) << c.what << ": " << r.problems;
    }
}

TEST(XFileReader, DamageKeepsTheObjectsBeforeItAndSaysWhere) {
    const struct {
        const char* what;
        std::string body;
        const char* says;
    } cases[] = {
        {"cut inside an object", "Frame A { }\nFrame B { Frame C { 1; 2;", "ends inside an object"},
        {"a stray character", "Frame A { }\nFrame B { 1; > }", "line 3"},
        {"an unclosed string", "Frame A { }\nFrame B { \"abc }", "string runs to the end"},
        {"a broken reference", "Frame A { }\nFrame B { { 12.5 } }", "reference"},
        {"nesting without end", "Frame A { }\n" + std::string(100000, '{'), "line 3"},
    };
    for (const auto& c : cases) {
        ReadX r = readText(c.body);
        ASSERT_TRUE(r.document) << c.what;
        EXPECT_FALSE(r.document->complete) << c.what;
        ASSERT_EQ(r.document->objects.size(), 1u) << c.what;
        EXPECT_EQ(r.document->objects[0]->name, "A") << c.what;
        EXPECT_EQ(lineCount(r.problems), 1) << c.what << ": " << r.problems;
        EXPECT_NE(r.problems.find(c.says), std::string::npos) << c.what << ": " << r.problems;
    }
}

// 5000 frames are opened and none is closed. The reader stops at its nesting limit with one
// message. No object is kept, since the outermost frame never completes.
TEST(XFileReader, DeepNestingStopsWithoutExhaustingTheStack) {
    std::string body;
    for (int i = 0; i < 5000; ++i) body += "Frame F {\n";
    ReadX r = readText(body);
    ASSERT_TRUE(r.document);
    EXPECT_FALSE(r.document->complete);
    EXPECT_TRUE(r.document->objects.empty());
    EXPECT_NE(r.problems.find("nested more than"), std::string::npos) << r.problems;
}

TEST(XFileReader, BinaryListsLongerThanTheFileAreDamage) {
    BinaryX b;
    b.name("Frame").name("A").open().close();
    // Frame A is closed before the damaged Mesh, so it is the one object kept.
    b.name("Mesh").open().token(7).u32(1000000).u32(0);  // a float list claiming a million values
    ReadX r = readX(b.bytes());
    ASSERT_TRUE(r.document);
    EXPECT_FALSE(r.document->complete);
    EXPECT_EQ(r.document->objects.size(), 1u);
    EXPECT_NE(r.problems.find("list longer than the data left"), std::string::npos) << r.problems;
}

// The Sensor values are 7 followed by six readings, seven in all. Hip becomes a Frame through
// Frame's identifier. G and H share one line, "(and 1 more like it)".
TEST(XFileReader, TemplatesDeclaredInTheFileAreHonoured) {
    // A template of the file's own is read and its objects skipped quietly; a
    // template declared under another name with the standard identifier of
    // Frame makes its objects frames; an object of a template never declared
    // is kept as unknown with one line.
    ReadX r = readText(R"(
template Sensor { <11111111-2222-3333-4444-555555555555> DWORD id; array FLOAT reading[2][3]; [...] }
template Joint { <3d82ab46-62da-11cf-ab39-0020af71e433> [...] }
Sensor S1 { 7; 1;2;3;4;5;6;; }
Joint Hip { Frame Knee { } }
Gizmo G { 1; }
Gizmo H { 2; }
)");
    ASSERT_TRUE(r.document);
    EXPECT_TRUE(r.document->complete);
    // Looked up in lower case: template names ignore case.
    const xfile::Template* sensor = r.document->templates.find("sensor");
    ASSERT_NE(sensor, nullptr);
    ASSERT_EQ(sensor->members.size(), 2u);
    // Array dimensions are kept as the strings written, here "2" and "3".
    EXPECT_EQ(sensor->members[1].dimensions, (std::vector<std::string>{"2", "3"}));
    EXPECT_EQ(sensor->children, xfile::Template::Children::Any);
    ASSERT_EQ(r.document->objects.size(), 4u);
    EXPECT_EQ(r.document->objects[0]->type, ObjectType::Unknown);
    EXPECT_EQ(r.document->objects[0]->values.size(), 7u);
    EXPECT_EQ(r.document->objects[1]->type, ObjectType::Frame);
    EXPECT_EQ(r.document->objects[2]->type, ObjectType::Unknown);
    EXPECT_EQ(r.problems, "test.x: data objects of the undeclared template Gizmo (skipped) (and 1 more like it)\n");
}

// A template declared in the binary fixture keeps its members' types, and keeps a dimension that
// names another member, nWeights.
REAL_FILES_TEST(XFileReader, TheBinaryFixtureCarriesItsTemplates, "x") {
    const std::vector<unsigned char> bytes = readFileBytes(fixturesDir() / "x" / "test_cube_binary.x");
    ReadX r = readX(std::string(bytes.begin(), bytes.end()));
    ASSERT_TRUE(r.document);
    const xfile::Template* weights = r.document->templates.find("SkinWeights");
    ASSERT_NE(weights, nullptr);
    ASSERT_EQ(weights->members.size(), 5u);
    EXPECT_EQ(weights->members[0].type, "STRING");
    EXPECT_EQ(weights->members[2].dimensions, std::vector<std::string>{"nWeights"});
    EXPECT_EQ(weights->members[4].type, "Matrix4x4");
}

// The list has three references to materials: M by name, Missing by name, and M by its identifier.
// Only Missing is dropped, with one line, and both others resolve to the same top-level Material.
TEST(XFileReader, ReferencesToNothingAreDroppedWithOneLine) {
    ReadX r = readText(R"(
Material M { <aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee> 1;1;1;1;; 0; 0;0;0;; 0;0;0;; }
Mesh Q { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;
  MeshMaterialList { 3; 1; 0;; { M } { Missing } { <aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee> } }
}
)");
    ASSERT_TRUE(r.document);
    ASSERT_EQ(r.document->objects.size(), 2u) << r.problems;
    const DataObject& list = r.document->objects[1]->children[0].data();
    ASSERT_EQ(list.children.size(), 2u);
    EXPECT_EQ(&list.children[0].data(), r.document->objects[0].get());
    EXPECT_EQ(&list.children[1].data(), r.document->objects[0].get());
    EXPECT_EQ(r.problems, "test.x: a reference to Missing, which names no object (dropped)\n");
}

}  // namespace
}  // namespace kelmar::test
