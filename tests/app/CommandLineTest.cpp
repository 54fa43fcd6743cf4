// The command line: the original's setup switch and our long options.

#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace kelmar {
namespace {

// Runs parseCommandLine and records a failure carrying the parser's message when it refuses. The
// CommandLine is returned either way, so a refused parse still reaches the caller's checks with
// whatever the parser left in it.
CommandLine parse(std::vector<std::string> args) {
    CommandLine out;
    std::string error;
    EXPECT_TRUE(parseCommandLine(args, out, error)) << error;
    return out;
}

// Only "-setup" and "-s", in any letter case, set showSetup. A slash form, a longer word such as
// "-setupx", a bare "setup" and no arguments at all leave it false. Because parse expects success,
// none of these words may make the parser refuse.
TEST(CommandLine, SetupSwitchIgnoresCaseAndOtherWordsAreIgnored) {
    const struct {
        std::vector<std::string> args;
        bool setup;
    } cases[] = {
        {{"-setup"}, true}, {{"-SETUP"}, true}, {{"-s"}, true},   {{"-S"}, true},
        {{"/s"}, false},    {{"-setupx"}, false}, {{"setup"}, false}, {{}, false},
    };
    // The failure message names the first argument, and the empty case prints an empty string so
    // that nothing indexes an empty vector.
    for (const auto& c : cases) EXPECT_EQ(parse(c.args).showSetup, c.setup) << (c.args.empty() ? "" : c.args[0]);
}

// --window turns fullscreen off. Numbers are converted by type: the offset 296448 is read as an
// unsigned value and the start 12.5 as a float. Options that are not given keep their defaults, so
// there is no capture, no loop, no listing and no version request.
TEST(CommandLine, LongOptions) {
    const CommandLine c = parse({"--window", "--no-sound", "--status", "--data", "d.bin", "--offset", "296448",
                                 "--password", "pw", "--media-dir", "m", "--script", "s.xml", "--music", "x.mp3",
                                 "--start", "12.5"});
    EXPECT_EQ(c.fullscreen, false);
    EXPECT_TRUE(c.noSound);
    EXPECT_TRUE(c.status);
    EXPECT_EQ(c.data, "d.bin");
    EXPECT_EQ(c.offset, 296448u);
    EXPECT_EQ(c.password, "pw");
    EXPECT_EQ(c.mediaDir, "m");
    EXPECT_EQ(c.script, "s.xml");
    EXPECT_EQ(c.music, "x.mp3");
    EXPECT_EQ(c.start, 12.5f);
    EXPECT_FALSE(c.capture.has_value());
    EXPECT_FALSE(c.listEffects);
    EXPECT_TRUE(parse({"--list-effects"}).listEffects);
    EXPECT_FALSE(c.version);
    EXPECT_TRUE(parse({"--version"}).version);
    EXPECT_FALSE(c.loop.has_value());
    // --loop consumes the next two words, FROM then TO, so 12.5 and 20 become loop->from and
    // loop->to.
    const CommandLine loop = parse({"--media-dir", "m", "--loop", "12.5", "20"});
    ASSERT_TRUE(loop.loop.has_value());
    EXPECT_EQ(loop.loop->from, 12.5f);
    EXPECT_EQ(loop.loop->to, 20.0f);

    // The size "1920x1080" is split at the x into a width of 1920 and a height of 1080.
    const CommandLine capture =
        parse({"--capture", "out", "--fps", "30", "--from", "10", "--to", "11", "--size", "1920x1080"});
    ASSERT_TRUE(capture.capture.has_value());
    EXPECT_EQ(capture.capture->directory, "out");
    EXPECT_EQ(capture.capture->span.fps, 30);
    EXPECT_EQ(capture.capture->span.from, 10.0f);
    EXPECT_EQ(capture.capture->span.to, 11.0f);
    EXPECT_EQ(capture.capture->span.width, 1920);
    EXPECT_EQ(capture.capture->span.height, 1080);
    EXPECT_FALSE(capture.capture->replace);
    // --replace is accepted even when it comes before --capture.
    EXPECT_TRUE(parse({"--replace", "--capture", "out", "--fps", "25"}).capture->replace);
    // Without --from the span starts at 0, and without --to it has no end value. The width falls
    // back to 640.
    const CommandLine defaults = parse({"--capture", "out", "--fps", "25"});
    EXPECT_EQ(defaults.capture->span.from, 0.0f);
    EXPECT_FALSE(defaults.capture->span.to.has_value());
    EXPECT_EQ(defaults.capture->span.width, 640);
    EXPECT_FALSE(defaults.timedemo.has_value());
    // --video on its own still creates a capture, with an empty frames directory and the video
    // path set.
    const CommandLine videoOnly = parse({"--video", "show.mp4", "--fps", "30", "--size", "1280x720"});
    ASSERT_TRUE(videoOnly.capture.has_value());
    EXPECT_EQ(videoOnly.capture->directory, "");
    EXPECT_EQ(videoOnly.capture->video, "show.mp4");
    EXPECT_EQ(videoOnly.capture->span.width, 1280);

    // --timedemo fills its own span and needs no --fps, which defaults to 30. The --size and --to
    // given here go to the timedemo, not to a capture.
    const CommandLine timedemo = parse({"--timedemo", "--size", "160x120", "--to", "5"});
    ASSERT_TRUE(timedemo.timedemo.has_value());
    EXPECT_EQ(timedemo.timedemo->fps, 30);
    EXPECT_EQ(timedemo.timedemo->width, 160);
    EXPECT_EQ(timedemo.timedemo->to, 5.0f);
    EXPECT_FALSE(timedemo.capture.has_value());
    // A size of 7680x4320 is accepted, while 7682x4320 is refused in the next test.
    EXPECT_EQ(parse({"--timedemo", "--fps", "60", "--size", "7680x4320"}).timedemo->height, 4320);

    // Anti-aliasing: multisampling anywhere, supersampling for headless runs.
    EXPECT_FALSE(parse({"--window"}).multisample.has_value());
    // multisample stays empty unless --msaa gives a value. --supersample is accepted with --video
    // and with --timedemo.
    EXPECT_EQ(parse({"--window", "--msaa", "8"}).multisample, 8);
    const CommandLine smooth = parse({"--video", "v.mp4", "--fps", "60", "--msaa", "1", "--supersample", "3"});
    EXPECT_EQ(smooth.multisample, 1);
    EXPECT_EQ(smooth.supersample, 3);
    EXPECT_EQ(parse({"--timedemo", "--supersample", "2"}).supersample, 2);
}

// Each case must fail with a non-empty message. The cases include: a missing or negative value, a
// number followed by letters, and --capture without --fps. They also include an fps of 0, a size
// with no x, a width of 0 or 159, and 641x480 alongside --video. The rest are a timedemo ending at
// 1e9 seconds, --timedemo combined with --capture, capture-only options with no capture, and a
// misspelled option.
TEST(CommandLine, MalformedOptionsAreRefusedWithAMessage) {
    const std::vector<std::vector<std::string>> cases = {
        {"--offset"},          {"--offset", "-5"},        {"--offset", "12x"},  {"--start", "soon"},
        {"--capture", "out"},  {"--fps", "30"},           {"--capture", "o", "--fps", "0"},
        {"--capture", "o", "--fps", "30", "--size", "640"}, {"--capture", "o", "--fps", "30", "--size", "0x480"},
        {"--capture", "o", "--fps", "30", "--size", "159x120"}, {"--timedemo", "--size", "7682x4320"},
        {"--capture", "o", "--fps", "30", "--video", "o.mp4", "--size", "641x480"},
        {"--capture", "o", "--fps", "30", "--from", "-1"},  {"--timedemo", "--to", "1e9"},
        {"--timedemo", "--capture", "o", "--fps", "30"},      {"--size", "640x480"}, {"--to", "3"},
        {"--windw"},
    };
    for (const auto& args : cases) {
        CommandLine out;
        std::string error;
        // Only the first argument is printed, so cases that share a first word are told apart by
        // their position in the list.
        EXPECT_FALSE(parseCommandLine(args, out, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

// Each message only has to appear somewhere in the error text, so the parser may add wording
// around it. The "--start 7 --to 6.5" case is reported as "--from 7", which shows --start standing
// in for an absent --from.
TEST(CommandLine, CaptureOptionsAndSpansThatWouldDoNothingAreRefused) {
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--video", "show.mp4"}, "--video needs --fps"},
        {{"--window", "--to", "5"}, "--to only applies with --capture"},
        {{"--from", "5"}, "--from only applies with --capture"},
        {{"--size", "320x240"}, "--size only applies with --capture"},
        {{"--fps", "30"}, "--fps only applies with --capture"},
        {{"--capture", "o", "--fps", "2", "--from", "10", "--to", "5"}, "--to 5 must be after --from 10"},
        {{"--capture", "o", "--fps", "2", "--from", "5", "--to", "5"}, "--to 5 must be after --from 5"},
        {{"--capture", "o", "--fps", "2", "--start", "7", "--to", "6.5"}, "--to 6.5 must be after --from 7"},
        {{"--capture", "o", "--fps", "2", "--start", "1", "--from", "1"}, "--start and --from both"},
        {{"--start", "-1"}, "not a valid value: -1"},
        {{"--loop", "5"}, "--loop needs two values: FROM TO"},
        {{"--loop", "5", "5"}, "--loop 5 5: the range's end must come after its start"},
        {{"--loop", "8", "2"}, "--loop 8 2: the range's end must come after its start"},
        {{"--loop", "-1", "2"}, "--loop: not a valid value: -1"},
        {{"--loop", "1", "soon"}, "--loop: not a valid value: soon"},
        {{"--loop", "1", "2", "--start", "1"}, "--start and --loop both"},
        {{"--loop", "1", "2", "--capture", "o", "--fps", "2"}, "--loop plays live"},
        {{"--timedemo", "--loop", "1", "2"}, "--loop plays live"},
        {{"--capture", "o", "--fps", "2", "--from", "-1"}, "not a valid value: -1"},
        {{"--msaa", "3"}, "--msaa 3: samples per pixel are 1 (none), 2, 4 or 8"},
        {{"--msaa", "16"}, "--msaa 16: samples per pixel are 1 (none), 2, 4 or 8"},
        {{"--msaa"}, "--msaa needs a value"},
        {{"--capture", "o", "--fps", "2", "--supersample", "4"}, "--supersample 4: the factor is 1 (none), 2 or 3"},
        {{"--capture", "o", "--fps", "2", "--supersample", "0"}, "the factor is 1 (none), 2 or 3"},
        {{"--window", "--supersample", "2"}, "--supersample only applies with --capture"},
        // Only a frames folder has frames to replace.
        {{"--video", "show.mp4", "--fps", "2", "--replace"}, "--replace only applies with --capture DIR"},
    };
    for (const auto& c : cases) {
        CommandLine out;
        std::string error;
        EXPECT_FALSE(parseCommandLine(c.args, out, error)) << c.message;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// Given "--start 7.5" and no --from, the capture span begins at 7.5 and ends at the --to value of
// 9.
TEST(CommandLine, CaptureBeginsAtStartWhenFromIsNotGiven) {
    const CommandLine c = parse({"--capture", "o", "--fps", "2", "--start", "7.5", "--to", "9"});
    ASSERT_TRUE(c.capture.has_value());
    EXPECT_EQ(c.capture->span.from, 7.5f);
    EXPECT_EQ(c.capture->span.to, 9.0f);
}

}  // namespace
}  // namespace kelmar
