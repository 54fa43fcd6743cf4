// kelmar-inspect on .x files, run as a user runs it.

#include <gtest/gtest.h>

#include <string>

#include "support/RealFiles.h"
#include "support/TestSupport.h"
#include "xfile/XFileTestSupport.h"

namespace kelmar::test {
namespace {

// A triangle moved along x by one unit per tick over 0..128 ticks; the
// arena's 30 ticks per second put it at x = 30 after one second.
const char kSlide[] = R"(xof 0303txt 0032
Frame Body {
  Mesh Tri { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;
    MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } } }
}
AnimationSet Slide { Animation { { Body } AnimationKey { 2; 2; 0;3;0,0,0;;, 128;3;128,0,0;;; } } }
)";

// Each bbox is the minimum x, y, z and then the maximum x, y, z. At tick 0 the triangle (0,0,0),
// (1,0,0), (0,1,0) gives [0,0,0,1,1,0]. After one second, 30 ticks shift it to [30,0,0,31,1,0].
TEST(XInspectTool, SummarisesTheFileAndSamplesTheSkinnedBounds) {
    TempDir dir;
    writeFileText(dir / "slide.x", kSlide);
    const ProgramRun run = runProgram(inspectTool(), {(dir / "slide.x").string(), "--at", "0,1,5"}, dir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "{\"kind\":\"x\",\"format\":\"text\",\"frames\":1,\"meshes\":[{\"name\":\"Tri\",\"vertices\":3,"
              "\"faces\":1,\"triangles\":1,\"materials\":1,\"bones\":0}],\"animationSets\":1,\"animations\":1,"
              "\"samples\":[{\"t\":0,\"bbox\":[0,0,0,1,1,0]},{\"t\":1,\"bbox\":[30,0,0,31,1,0]},"
              // 150 ticks wrap to 22.
              "{\"t\":5,\"bbox\":[22,0,0,23,1,0]}]}\n");
}

// --triangles writes each triangle as nine numbers, the x, y, z of its three corners. The quad
// 0,1,2,3 becomes (0,0,0),(2,0,0),(2,2,0) and (0,0,0),(2,2,0),(0,2,0), followed by the second
// mesh's triangle in file order.
TEST(XInspectTool, TrianglesListEachFaceFannedAsDrawn) {
    TempDir dir;
    // A quad and a triangle in two meshes: the quad fans from its first corner.
    writeFileText(dir / "two.x", R"(xof 0303txt 0032
Mesh Quad { 4; 0;0;0;, 2;0;0;, 2;2;0;, 0;2;0;; 1; 4;0,1,2,3;; }
Mesh Tri { 3; 5;5;5;, 6;5;5;, 5;6;5;; 1; 3;0,1,2;; }
)");
    const ProgramRun run = runProgram(inspectTool(), {(dir / "two.x").string(), "--triangles"}, dir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Only the end of the output is checked: the triangle list and the field that comes right
    // after it.
    const std::string tail =
        "\"triangles\":[[0,0,0,2,0,0,2,2,0],[0,0,0,2,2,0,0,2,0],[5,5,5,6,5,5,5,6,5]],\"animationSets\":0";
    EXPECT_NE(run.out.find(tail), std::string::npos) << run.out;
}

// The format field reports the encoding named in the header, and compression is part of that name.
TEST(XInspectTool, NamesEachEncoding) {
    TempDir dir;
    writeFileText(dir / "slide.x", kSlide);
    // With 64-byte blocks, kSlide spans several MSZIP blocks, and each later block is deflated
    // against the earlier ones as its dictionary.
    writeFileText(dir / "slide-zip.x", compressX(kSlide, 64));
    const std::pair<std::string, const char*> cases[] = {{(dir / "slide.x").string(), "text"},
                                                         {(dir / "slide-zip.x").string(), "compressed text"}};
    for (const auto& [path, format] : cases) {
        const ProgramRun run = runProgram(inspectTool(), {path}, dir);
        EXPECT_EQ(run.exitCode, 0) << path << ": " << run.err;
        EXPECT_NE(run.out.find(std::string("\"format\":\"") + format + "\""), std::string::npos) << run.out;
    }
}

// The header names the encoding "zzz ". The tool exits with 2, writes nothing to standard output,
// and writes one line prefixed with its own name and the path.
TEST(XInspectTool, ADamagedFileIsOneLineAndAFailure) {
    TempDir dir;
    writeFileText(dir / "bad.x", "xof 0303zzz 0032 Frame A {}");
    const ProgramRun run = runProgram(inspectTool(), {(dir / "bad.x").string()}, dir);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "kelmar-inspect: " + (dir / "bad.x").string() +
                           ": a .x file in the unknown encoding \"zzz \"\n");
}

REAL_FILES_TEST(XInspectTool, TheFixturesKeepTheirCountsAndTheirDamageIsReported, "x") {
    TempDir dir;
    const std::string malformed = (fixturesDir() / "x" / "malformed_skinweights_oob.x").string();
    const ProgramRun bad = runProgram(inspectTool(), {malformed, "--at", "0"}, dir);
    // The out-of-range skin weight costs only that weight: the run still succeeds, and the one
    // problem line is prefixed with the file's path.
    EXPECT_EQ(bad.exitCode, 0);
    EXPECT_EQ(bad.err, malformed + ": a skin weight names a vertex past the end (weight dropped)\n");
    EXPECT_NE(bad.out.find("\"bbox\":[-1,-1,"), std::string::npos) << bad.out;
    const std::string binary = (fixturesDir() / "x" / "test_cube_binary.x").string();
    // Run without --at, the binary cube's samples list is empty. Its 12 faces give 12 triangles,
    // so every face there is a triangle.
    const ProgramRun cube = runProgram(inspectTool(), {binary}, dir);
    EXPECT_EQ(cube.out,
              "{\"kind\":\"x\",\"format\":\"binary\",\"frames\":2,\"meshes\":[{\"name\":\"Cube\",\"vertices\":24,"
              "\"faces\":12,\"triangles\":12,\"materials\":1,\"bones\":1}],\"animationSets\":0,\"animations\":0,"
              "\"samples\":[]}\n");
}

}  // namespace
}  // namespace kelmar::test
