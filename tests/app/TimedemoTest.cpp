// The timedemo, run as an effect writer runs it: a small script timed and
// the report, one line of JSON, on standard output.

#include <gtest/gtest.h>

#include <map>

#include "app/KelmarRun.h"
#include "support/Patterns.h"

namespace kelmar::test {
namespace {

namespace fs = std::filesystem;

struct EffectFigures {
    long frames = 0;
    double meanMs = 0.0, p95Ms = 0.0, fps = 0.0, cpuMs = 0.0, cpuFps = 0.0;
};

// The report's effects by id, read with the layout the player writes.
std::map<std::string, EffectFigures> effectsOf(const std::string& report) {
    const std::string effect(
        R"re(\{"id":"([a-z]+)","frames":(\d+),"meanMs":([-0-9.e+]+),"p95Ms":([-0-9.e+]+),"fps":([-0-9.e+]+),"cpuMs":([-0-9.e+]+),"cpuFps":([-0-9.e+]+)\})re");
    std::map<std::string, EffectFigures> out;
    for (const Match& m : findAll(report, effect))
        out[m[1]] = {std::stol(m[2]), std::stod(m[3]), std::stod(m[4]), std::stod(m[5]), std::stod(m[6]),
                     std::stod(m[7])};
    return out;
}

double numberAfter(const std::string& report, const std::string& key) {
    const auto at = report.find("\"" + key + "\":");
    return at == std::string::npos ? -1.0 : std::stod(report.substr(at + key.size() + 3));
}

TEST(Timedemo, ReportsEveryEffectOverTheFramesItIsDrawnIn) {
    TempDir work;
    const fs::path show = work / "show";
    fs::create_directories(show / "media");
    writeLoadingPicture(show / "media/loading.jpg");
    writeLoadingPicture(show / "media/picture.jpg");
    // An empty 3D Studio scene: its loader traces the chunks it reads on
    // standard output, which must not mix with the report.
    writeFileBytes(show / "media/empty.3ds", {0x4D, 0x4D, 22, 0, 0, 0, 0x02, 0, 10, 0, 0, 0, 3, 0, 0, 0,
                                              0x3D, 0x3D, 6, 0, 0, 0});
    // At 10 steps a second over one second: clearscreen and the scene in all
    // 10 frames, the picture in 4 (0.2 to 0.5), and two fades sharing 5
    // frames, which count once each.
    writeFileText(show / "media/zelmo.xml", R"(<demo length="1">
      <layer end="1">
        <effect id="clearscreen" end="1"/>
        <effect id="playscene" end="1"><property filename="media/empty.3ds"/></effect>
        <effect id="image" start="0.2" end="0.6"><property filename="media/picture.jpg"/></effect>
      </layer>
      <layer start="0.5" end="1">
        <effect id="fadescreen" end="1"><property color="1,1,1,0.5"/></effect>
        <effect id="fadescreen" end="1"><property color="0,0,1,0.5"/></effect>
      </layer></demo>)");

    const ProgramRun run =
        runKelmarIn(work, {}, {"--media-dir", show.string(), "--timedemo", "--fps", "10", "--size", "320x240"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "media/empty.3ds: no camera, seen from the front of its meshes' bounding box\n");
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    EXPECT_GT(numberAfter(run.out, "loadSeconds"), 0.0) << run.out;
    EXPECT_EQ(numberAfter(run.out, "frames"), 10.0) << run.out;
    EXPECT_GT(numberAfter(run.out, "fps"), 0.0) << run.out;

    const auto effects = effectsOf(run.out);
    const std::map<std::string, long> frames = {{"clearscreen", 10}, {"playscene", 10}, {"image", 4}, {"fadescreen", 5}};
    ASSERT_EQ(effects.size(), frames.size()) << run.out;
    for (const auto& [id, count] : frames) {
        ASSERT_TRUE(effects.count(id)) << id << " missing from " << run.out;
        const EffectFigures& e = effects.at(id);
        EXPECT_EQ(e.frames, count) << id;
        EXPECT_GT(e.meanMs, 0.0) << id;
        // With this few frames the 95th percentile is the slowest frame.
        EXPECT_GE(e.p95Ms, e.meanMs) << id;
        // fps is 1000 / meanMs, within the rounding of both to their digits
        // (measured against the smallest time that prints as meanMs).
        EXPECT_NEAR(e.meanMs * e.fps / 1000.0, 1.0, 0.0005 / (e.meanMs - 0.0005) + 0.05 / e.fps) << id;
        // The processor time is the process's own (the driver's threads
        // too), so it can be above or below the wall time, never zero.
        ASSERT_GT(e.cpuMs, 0.0) << id;
        EXPECT_NEAR(e.cpuMs * e.cpuFps / 1000.0, 1.0, 0.0005 / (e.cpuMs - 0.0005) + 0.05 / e.cpuFps) << id;
    }
}

TEST(Timedemo, SpanAndSizeAreChecked) {
    TempDir work;
    const fs::path show = work / "show";
    fs::create_directories(show / "media");
    writeLoadingPicture(show / "media/loading.jpg");
    writeFileText(show / "media/zelmo.xml", R"(<demo length="4"><layer end="4"><effect id="clearscreen" end="4"/></layer></demo>)");
    const struct {
        std::vector<std::string> arguments;
        double frames;
    } cases[] = {
        {{"--timedemo"}, 120.0},                               // the show's length at 30 steps a second
        {{"--timedemo", "--from", "1", "--to", "2"}, 30.0},
        {{"--timedemo", "--fps", "5", "--size", "1920x1080"}, 20.0},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = {"--media-dir", show.string()};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProgramRun run = runKelmarIn(work, {}, arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(numberAfter(run.out, "frames"), c.frames) << run.out;
    }
    const ProgramRun both = runKelmarIn(work, {}, {"--media-dir", show.string(), "--timedemo", "--capture", "out", "--fps", "5"});
    EXPECT_EQ(both.exitCode, 1);
    EXPECT_NE(both.err.find("--timedemo"), std::string::npos) << both.err;
}

}  // namespace
}  // namespace kelmar::test
