// kelmar-inspect on LightWave objects and scenes, run as a program.

#include <gtest/gtest.h>

#include "mediawriters/IffBuilder.h"
#include "support/RealFiles.h"
#include "support/TestSupport.h"

namespace kelmar {
namespace {

TEST(LightWaveInspectTool, ObjectSummaryCountsTheBuiltTriangles) {
    // Stop here if the tool binary is missing, so the runs below don't fail with unclear empty
    // output.
    ASSERT_TRUE(std::filesystem::exists(test::inspectTool())) << test::inspectTool() << " is not built";
    test::TempDir dir;
    // One quad of surface "Top" in the y = 1 plane: two triangles.
    media::IffBuilder c;
    // TAGS lists the tag strings in order, so "Top" is tag 0, which the PTAG below refers to by
    // index.
    c.chunk("TAGS", media::IffBuilder().s0("Top"));
    c.chunk("LAYR", media::IffBuilder().u2(0).u2(0).vec(0, 0, 0).s0("lid"));
    // All four points have y = 1, so the bounding box below is flat in y: min (-1, 1, -1), max (1,
    // 1, 1).
    c.chunk("PNTS", media::IffBuilder().vec(-1, 1, -1).vec(-1, 1, 1).vec(1, 1, 1).vec(1, 1, -1));
    c.chunk("POLS", media::IffBuilder().id("FACE").u2(4).vx(0).vx(1).vx(2).vx(3));
    // PTAG of type SURF pairs polygon 0 with tag 0, which puts the quad on surface "Top".
    c.chunk("PTAG", media::IffBuilder().id("SURF").vx(0).u2(0));
    c.chunk("SURF", media::IffBuilder().s0("Top").s0(""));
    test::writeFileBytes(dir / "lid.lwo", media::IffBuilder::form("LWO2", c));
    // The tool runs with the temporary folder as its working folder and gets the object path as
    // its only argument.
    const test::ProgramRun run = test::runProgram(test::inspectTool(), {(dir / "lid.lwo").string()}, dir);
    EXPECT_EQ(run.exitCode, 0);
    // Each triangle gets its own three vertices: 2 x 3 = 6. The radius is the distance from the
    // origin to a corner, sqrt(1 + 1 + 1) = 1.73205078. "textures" holds one empty list for the
    // one surface.
    const std::string summary =
        "{\"kind\":\"lwo2\",\"layers\":[{\"name\":\"lid\",\"points\":4,\"polygons\":1}],\"surfaces\":[\"Top\"],"
        "\"textures\":[[]],\"mesh\":{\"vertices\":6,\"parts\":[{\"material\":\"Top\",\"triangles\":2}],"
        "\"bbox\":[-1,1,-1,1,1,1],\"radius\":1.73205078}";
    EXPECT_EQ(run.out, summary + "}\n");
    // The quad is convex: the fan from its first point.
    const test::ProgramRun corners =
        test::runProgram(test::inspectTool(), {(dir / "lid.lwo").string(), "--triangles"}, dir);
    EXPECT_EQ(corners.exitCode, 0);
    // With --triangles, the output gains nine coordinates per triangle: (p0, p1, p2) and then (p0,
    // p2, p3).
    EXPECT_EQ(corners.out, summary + ",\"triangles\":[[-1,1,-1,-1,1,1,1,1,1],[-1,1,-1,1,1,1,1,1,-1]]}\n");
    const test::ProgramRun twice =
        test::runProgram(test::inspectTool(), {(dir / "lid.lwo").string(), "--triangles", "--triangles"}, dir);
    // Passing the same option twice is a usage error, exit code 2.
    EXPECT_EQ(twice.exitCode, 2);
}

REAL_FILES_TEST(LightWaveInspectTool, ObjectSummariesNameEachSurfacesPictures, "lwo2", "lwob") {
    test::TempDir dir;
    struct Case {
        const char* file;
        const char* textures;
    } cases[] = {
        {"lwo2/earth_planar_x.lwo", "\"textures\":[[\"Q:ASSIMP/coordsys/test/models/LWO/LWO2/MappingModes/earthSpherical.jpg\"]]"},
        {"lwob/bluewithcylindrictexz.lwo",
         "\"textures\":[[\"C:\\\\Users\\\\ACG\\\\Desktop\\\\ASSIMP\\\\r35\\\\test\\\\models\\\\3DS\\\\IMAGE2.jpg\"]]"},
        {"lwob/ConcavePolygon.lwo", "\"textures\":[[]]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const test::ProgramRun run = test::runProgram(test::inspectTool(), {(test::fixturesDir() / c.file).string()}, dir);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // A substring match on the texture list is enough, so the rest of each summary is left
        // unchecked.
        EXPECT_NE(run.out.find(c.textures), std::string::npos) << run.out;
    }
}

REAL_FILES_TEST(LightWaveInspectTool, SceneSamplesWorldMatricesAtTheGivenTimes, "lws") {
    test::TempDir dir;
    const test::ProgramRun run = test::runProgram(
        test::inspectTool(), {(test::fixturesDir() / "lws/move_xz_linear.lws").string(), "--at", "0,2"}, dir);
    ASSERT_EQ(run.exitCode, 0);
    // rfind(prefix, 0) == 0 is a starts-with test. At t = 2 the world matrix is the identity
    // except its x translation, element 12, which is -0.523003459.
    EXPECT_EQ(run.out.rfind("{\"kind\":\"lws\",\"version\":5,\"objects\":[{\"name\":\"/simple_cube.lwo\",\"kind\":\"mesh\","
                            "\"parent\":null,\"vertices\":36,\"triangles\":12,\"samples\":[{\"t\":0,\"world\":[1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1]},"
                            "{\"t\":2,\"world\":[1,0,0,0,0,1,0,0,0,0,1,0,-0.523003459,0,",
                            0),
              0u)
        << run.out;
    const test::ProgramRun bad = test::runProgram(
        test::inspectTool(), {(test::fixturesDir() / "lws/move_x.lws").string(), "--at", "x"}, dir);
    // A time list that isn't numeric is a usage error: exit code 2 with empty stdout.
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_EQ(bad.out, "");
}

}  // namespace
}  // namespace kelmar
