// kelmar-inspect on a demo script: what the engine builds from it.

#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace kelmar {
namespace {

TEST(ScriptInspect, SummarisesLayersEffectsPropertiesAndSkippedIds) {
    ASSERT_TRUE(std::filesystem::exists(test::inspectTool()));
    test::TempDir dir;
    test::writeFileText(dir / "show.xml",
                        "<demo><layer start='1' end='2.5'><effect id='nope'/>"
                        "<Effect id='ClearScreen' end='3'><property color='1,0,0,1'/></Effect></layer></demo>");
    const test::ProgramRun run = test::runProgram(test::inspectTool(), {(dir / "show.xml").string()}, dir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "{\"kind\":\"script\",\"layers\":[{\"start\":1,\"end\":2.5,\"effects\":[{\"id\":\"clearscreen\","
              "\"start\":0,\"end\":3,\"properties\":{\"color\":\"1,0,0,1\",\"clearop\":\"1\"}}]}],"
              "\"skipped\":[\"nope\"]}\n");

    test::writeFileText(dir / "bad.xml", "<demo>\n<layer>\n</demo>");
    const test::ProgramRun bad = test::runProgram(test::inspectTool(), {(dir / "bad.xml").string()}, dir);
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.err.find(":2:"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace kelmar
