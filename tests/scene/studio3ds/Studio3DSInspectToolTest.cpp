// kelmar-inspect on 3D Studio files, run as a program.

#include <gtest/gtest.h>

#include "Studio3DSFileWriter.h"
#include "support/TestSupport.h"

namespace kelmar {
namespace {

// Writes one textured material, one mesh object and one keyframer node, then runs the tool three
// times: a summary sampled at frames 0 and 10, the drawn triangles, and a file that is not 3D
// Studio at all. The node's position keys (1, 2, 3) at frame 0 and (4, 2, 3) at frame 10 come back
// as world translations (1, 3, 2) and (4, 3, 2), with file y and z swapped.
TEST(Studio3DSInspectTool, SummarisesObjectsSampledAtFramesMeshesMaterialsAndDrawnTriangles) {
    test::TempDir dir;
    media::Studio3DSFileNode box(0xB002, 0, "Box");
    box.position = {{0, {1, 2, 3}}, {10, {4, 2, 3}}};
    test::Material3ds red("Red");
    red.withDiffuse(255, 0, 0).texture = "red.jpg";
    // The fourth vertex (5, 5, 5) is in no face, so the summary counts 4 vertices but only 1
    // triangle.
    test::writeFileBytes(dir / "box.3ds",
                         media::studio3DSFile({test::material(red), test::meshObject("Box", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}},
                                                                              {{0, 1, 2}}, {{"Red", {0}}})},
                                       {media::studio3DSNode(box)}));
    const test::ProgramRun run = test::runProgram(test::inspectTool(), {(dir / "box.3ds").string(), "--at", "0,10"}, dir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "{\"kind\":\"3ds\",\"objects\":[{\"name\":\"Box\",\"kind\":\"mesh\",\"parent\":null,\"vertices\":4,"
              "\"triangles\":1,\"samples\":[{\"t\":0,\"world\":[1,0,0,0,0,1,0,0,0,0,1,0,1,3,2,1]},"
              "{\"t\":10,\"world\":[1,0,0,0,0,1,0,0,0,0,1,0,4,3,2,1]}]}],"
              "\"meshes\":[{\"name\":\"Box\",\"vertices\":4,\"faces\":1}],"
              "\"materials\":[{\"name\":\"Red\",\"ambient\":[0,0,0],\"diffuse\":[1,0,0],\"specular\":[1,1,1],"
              "\"twoSided\":0,\"additive\":0,\"texture\":\"red.jpg\",\"opacity\":null,\"reflection\":null}]}\n");

    // Its one triangle as drawn, in the object's own space: file (x, y, z)
    // is (x, z, y), the corners taken the other way round.
    const test::ProgramRun corners = test::runProgram(test::inspectTool(), {(dir / "box.3ds").string(), "--triangles"}, dir);
    EXPECT_EQ(corners.exitCode, 0) << corners.err;
    // Worked: corners (0,0,0), (1,0,0) and (0,1,0) become (0,0,0), (1,0,0) and (0,0,1), and
    // reversed they give the nine numbers below.
    const std::string tail = ",\"triangles\":[[0,0,1,1,0,0,0,0,0]]}\n";
    // Guards the substr below, which would throw on output shorter than the tail.
    ASSERT_GE(corners.out.size(), tail.size()) << corners.out;
    EXPECT_EQ(corners.out.substr(corners.out.size() - tail.size()), tail) << corners.out;

    test::writeFileText(dir / "text.3ds", "not a 3D Studio file");
    const test::ProgramRun bad = test::runProgram(test::inspectTool(), {(dir / "text.3ds").string()}, dir);
    // A file that does not parse gives exit code 2, nothing on stdout and one stderr line naming
    // the file.
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err, "kelmar-inspect: " + (dir / "text.3ds").string() + ": not a 3D Studio file\n");
}

}  // namespace
}  // namespace kelmar
