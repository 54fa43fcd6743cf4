// What the player refuses to start, run as a user runs it: exit code 1, one
// line on standard error, and nothing drawn or written first.

#include <gtest/gtest.h>

#include <algorithm>

#include "KelmarVersion.h"
#include "app/KelmarRun.h"
#include "support/TestSupport.h"

namespace kelmar::test {
namespace {

namespace fs = std::filesystem;

TEST(Refusal, OptionsThatWouldDoNothingOrFailLateStopBeforeAnythingIsDrawn) {
    TempDir work;
    const fs::path show = work / "show";
    fs::create_directories(show / "media");
    writeFileText(show / "media/zelmo.xml", R"(<demo length="10"><layer end="10">
      <effect id="clearscreen" end="10"><property color="0,0,1,1"/></effect></layer></demo>)");
    writeLoadingPicture(show / "media/loading.jpg");
    fs::create_directories(work / "taken.mp4");

    const std::string out = (work / "out").string();
    const std::vector<std::string> production = {"--media-dir", show.string(), "--music", ""};
    const std::vector<std::string> capture = {"--capture", out, "--fps", "2"};
    const auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        const char* said;
    } cases[] = {
        {"video without a rate", {"--video", (work / "v.mp4").string()}, "--video needs --fps"},
        {"span without capture", {"--window", "--from", "1", "--to", "2"}, "--to only applies with --capture"},
        {"size without capture", {"--size", "320x240"}, "--size only applies with --capture"},
        {"span of no frames", with(capture, {"--from", "5", "--to", "5"}), "--to 5 must be after --from 5"},
        {"start beyond the end", {"--window", "--start", "10"}, "--start 10 is beyond the show's end (10 s)"},
        {"capture start beyond the end", with(capture, {"--start", "99"}), "--start 99 is beyond the show's end (10 s)"},
        {"capture from beyond the end", with(capture, {"--from", "12.5"}), "--from 12.5 is beyond the show's end"},
        {"start and from", with(capture, {"--start", "1", "--from", "2"}), "--start and --from both"},
        {"video into a missing folder", with(capture, {"--video", (work / "none/v.mp4").string()}), "does not exist"},
        {"video onto a folder", with(capture, {"--video", (work / "taken.mp4").string()}), "is a folder"},
        {"video of no known kind", with(capture, {"--video", (work / "v.avi").string()}), ".mp4, .mkv or .mov"},
        {"a window without a display", {"--window"}, "no display"},
    };
    for (const auto& c : cases) {
        // No video driver named: the player must find out itself that no display answers.
        const ProgramRun run =
            runKelmarIn(work, {"-u", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER=dummy"}, with(production, c.arguments));
        EXPECT_EQ(run.exitCode, 1) << c.what;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.what << ": " << run.err;
        EXPECT_FALSE(fs::exists(out)) << c.what;  // no frame, no capture folder
    }
}

// The setup dialog asked for with no display server: it says it cannot be
// shown, and the player stops as it does without a display (it used to
// crash listing the displays).
TEST(Refusal, TheSetupDialogWithoutADisplayIsSaidAndThePlayerStops) {
    TempDir work;
    const fs::path show = work / "show";
    fs::create_directories(show / "media");
    writeFileText(show / "media/zelmo.xml", R"(<demo length="10"/>)");
    const ProgramRun run = runKelmarIn(work, {"-u", "SDL_VIDEODRIVER", "SDL_AUDIODRIVER=dummy"},
                                       {"-setup", "--media-dir", show.string(), "--music", ""});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("the setup dialog cannot be shown (no display server)"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("no display"), std::string::npos) << run.err;
}

// --help, and --version with the version the package carries, answer on
// standard output with exit code 0.
TEST(Refusal, ToolsAnswerHelpAndVersionOnStandardOutputWithExitCodeZero) {
    TempDir work;
    const fs::path build = buildDir();
    for (const fs::path& program : {build / "src/kelmar", build / "tools/kelmar-pack/kelmar-pack", inspectTool()}) {
        const ProgramRun help = runProgram(program, {"--help"}, work);
        EXPECT_EQ(help.exitCode, 0) << program;
        EXPECT_NE(help.out.find("usage: "), std::string::npos) << program << ": " << help.out;
        EXPECT_EQ(help.err, "") << program;

        const ProgramRun version = runProgram(program, {"--version"}, work);
        EXPECT_EQ(version.exitCode, 0) << program;
        EXPECT_EQ(version.out, program.filename().string() + " " + kVersion + "\n");
        EXPECT_EQ(version.err, "") << program;
    }
}

}  // namespace
}  // namespace kelmar::test
