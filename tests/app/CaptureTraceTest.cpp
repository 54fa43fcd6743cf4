// A capture of a show holding a 3D Studio scene writes nothing on standard
// output: the loader's chunk trace appears only when KELMAR_TRACE_3DS asks.

#include <gtest/gtest.h>

#include "app/KelmarRun.h"

namespace kelmar::test {
namespace {

namespace fs = std::filesystem;

TEST(CaptureTrace, StandardOutputStaysEmptyUnlessTheTraceIsAsked) {
    TempDir work;
    const fs::path show = work / "show";
    fs::create_directories(show / "media");
    writeLoadingPicture(show / "media/loading.jpg");
    // An empty 3D Studio scene: the version and an empty editor chunk.
    writeFileBytes(show / "media/empty.3ds", {0x4D, 0x4D, 22, 0, 0, 0, 0x02, 0, 10, 0, 0, 0, 3, 0, 0, 0,
                                              0x3D, 0x3D, 6, 0, 0, 0});
    writeFileText(show / "media/zelmo.xml", R"(<demo length="1"><layer end="1">
        <effect id="playscene" end="1"><property filename="media/empty.3ds"/></effect>
      </layer></demo>)");
    const auto capture = [&](const std::vector<std::string>& environment, const std::string& folder) {
        return runKelmarIn(work, environment,
                           {"--media-dir", show.string(), "--capture", (work / folder).string(), "--fps", "2",
                            "--size", "160x120"});
    };

    const ProgramRun quiet = capture({}, "quiet");
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.out, "");

    const ProgramRun traced = capture({"KELMAR_TRACE_3DS=1"}, "traced");
    ASSERT_EQ(traced.exitCode, 0) << traced.err;
    EXPECT_EQ(traced.out.rfind("  3D Data\n", 0), 0u) << traced.out;
}

}  // namespace
}  // namespace kelmar::test
