// kelmar-inspect knows every effect the player knows: on the built-in
// show's script it lists every placed effect and skips none.

#include <gtest/gtest.h>

#include <regex>

#include "support/TestSupport.h"

namespace kelmar::test {
namespace {

namespace fs = std::filesystem;

std::size_t countMatches(const std::string& text, const std::regex& pattern) {
    return static_cast<std::size_t>(
        std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()));
}

TEST(InspectBuiltinShow, ListsEveryEffectOfTheScriptAndSkipsNone) {
    const fs::path production = fs::path(KELMAR_BINARY_DIR) / "production";
    const fs::path script = production / "media/zelmo.xml";
    ASSERT_TRUE(fs::exists(script)) << script;
    const TempDir work;
    const ProgramRun run = runProgram(inspectTool(), {script.string()}, work);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("\"skipped\":[]"), std::string::npos) << run.out.substr(run.out.rfind("skipped"));

    const std::vector<unsigned char> bytes = readFileBytes(script);
    const std::string text(bytes.begin(), bytes.end());
    const std::size_t placed = countMatches(text, std::regex("<effect\\b"));
    EXPECT_GT(placed, 26u);
    EXPECT_EQ(countMatches(run.out, std::regex("\"id\":")), placed);
}

// The shows this project ships give every property a value its table
// admits: a line saying otherwise means the table's range is wrong, or the
// show is.
TEST(InspectBuiltinShow, TheShippedShowsGiveNoValueOutsideWhatTheirPropertiesMean) {
    for (const fs::path& script : {fs::path(KELMAR_BINARY_DIR) / "production/media/zelmo.xml",
                                   fs::path(KELMAR_SOURCE_DIR) / "examples/first-production/media/zelmo.xml"}) {
        SCOPED_TRACE(script.string());
        const TempDir work;
        const ProgramRun run = runProgram(inspectTool(), {script.string()}, work);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err.find("it is used as given"), std::string::npos) << run.err;
        EXPECT_NE(run.out.find("\"missing\":[]"), std::string::npos);
    }
}

}  // namespace
}  // namespace kelmar::test
