// Headless capture, run as a user runs it: frames and soundtrack of a span,
// the same bytes every time, frame k at clock from + k / fps.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <optional>

#include "app/FrameFolder.h"
#include "app/KelmarRun.h"
#include "gfx/image/PngReader.h"
#include "io/rar/RarWriter.h"
#include "platform/audio/WavEncoder.h"
#include "support/TestSupport.h"

namespace kelmar::test {
namespace {

namespace fs = std::filesystem;

// A production whose clear colour's red rises from 0 at 0 s to 1 at 20 s,
// with a quiet tone that a volume effect turns up.
void writeProduction(const fs::path& root) {
    fs::create_directories(root / "media");
    writeFileText(root / "media/zelmo.xml", R"(<demo length="20"><layer end="20">
      <effect id="clearscreen" end="20"><property color="0,0,0,1">
        <keyframe channels="4"><key time="0" interp="3" channel="0,0,0,1"/><key time="20" interp="3" channel="1,0,0,1"/></keyframe>
      </property></effect>
      <effect id="volume" end="20"><property volume="0.5"/></effect>
    </layer></demo>)");
    std::vector<float> tone(44100 * 2 * 2);
    for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = (i / 2 % 100 < 50) ? 0.25f : -0.25f;
    writeFileBytes(root / "media/zelmo.wav", audio::encodeWav16(tone.data(), tone.size() / 2, 2, 44100));
    writeLoadingPicture(root / "media/loading.jpg");
}

int redOfFirstPixel(const fs::path& png) {
    const PixelBlock picture = readPngFile(png);
    return picture.pixels.empty() ? -1 : static_cast<int>(picture.at(0, 0) >> 16 & 0xFF);
}

std::size_t countFrames(const fs::path& dir) {
    std::size_t n = 0;
    for (const auto& entry : fs::directory_iterator(dir)) n += entry.path().extension() == ".png";
    return n;
}

TEST(Capture, FramesAndSoundtrackOfASpanWithoutADisplayServer) {
    TempDir work;
    writeProduction(work / "show");
    // The same production captured into `folder` over `span` (option words).
    const auto capture = [&](const std::string& folder, const std::vector<std::string>& span) {
        std::vector<std::string> arguments = {"--media-dir", (work / "show").string(), "--music", "media/zelmo.wav",
                                              "--fps", "30", "--capture", (work / folder).string()};
        arguments.insert(arguments.end(), span.begin(), span.end());
        return runKelmarIn(work, {}, arguments).exitCode;
    };

    ASSERT_EQ(capture("a", {"--to", "2"}), 0);
    EXPECT_EQ(countFrames(work / "a"), 60u);
    EXPECT_TRUE(fs::exists(work / "a/frame_000059.png"));
    // Two seconds of 16-bit stereo after the 44-byte header.
    EXPECT_EQ(fs::file_size(work / "a/soundtrack.wav"), 44u + 2u * 44100u * 4u);
    EXPECT_EQ(redOfFirstPixel(work / "a/frame_000000.png"), 0);

    ASSERT_EQ(capture("b", {"--to", "2"}), 0);
    for (const auto& entry : fs::directory_iterator(work / "a")) {
        const fs::path name = entry.path().filename();
        EXPECT_EQ(readFileBytes(work / "a" / name), readFileBytes(work / "b" / name)) << name;
    }

    // Where the capture begins: --from, or --start in its place.
    for (const char* begin : {"--from", "--start"}) {
        ASSERT_EQ(capture(begin, {begin, "10", "--to", "11"}), 0) << begin;
        EXPECT_EQ(countFrames(work / begin), 30u) << begin;
        EXPECT_NEAR(redOfFirstPixel(work / begin / "frame_000000.png"), 127, 1) << begin;  // 0.5 at 10 s
    }
}

std::size_t lineCount(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

TEST(Capture, WhatCannotStartFailsWithOneLineAndExitCodeOne) {
    TempDir work;
    writeProduction(work / "show");
    fs::create_directories(work / "empty/media");
    writeLoadingPicture(work / "empty/media/loading.jpg");
    writeFileText(work / "not-an-archive.bin", "plain text, no archive in it\n");
    RarWriter writer;
    ASSERT_TRUE(writer.create((work / "locked.rar").string()));
    for (const char* name : {"media/zelmo.xml", "media/loading.jpg"})
        ASSERT_TRUE(writer.addFile((work / "show" / name).string(), name, "tarn"));
    ASSERT_TRUE(writer.finish());
    const std::string show = (work / "show").string(), out = (work / "out").string();
    const struct {
        const char* what;
        std::vector<std::string> environment, arguments;
        const char* said;
    } cases[] = {
        {"missing script", {}, {"--media-dir", (work / "empty").string(), "--capture", out, "--fps", "10"}, "zelmo.xml"},
        {"missing archive", {}, {"--data", (work / "nothing.bin").string(), "--capture", out, "--fps", "10"}, "nothing.bin"},
        {"no archive in the file", {}, {"--data", (work / "not-an-archive.bin").string(), "--capture", out, "--fps", "10"},
         "not-an-archive.bin"},
        {"wrong password", {}, {"--data", (work / "locked.rar").string(), "--password", "wrong", "--capture", out,
                                "--fps", "10"}, "CRC"},
        {"frame smaller than the smallest", {}, {"--media-dir", show, "--capture", out, "--fps", "10", "--size", "150x500"},
         "150x500"},
        {"no video system", {"SDL_VIDEODRIVER=none-such"}, {"--media-dir", show, "--window"}, "video"},
        {"video without ffmpeg", {"PATH=" + (work / "no-programs").string()},
         {"--media-dir", show, "--capture", out, "--fps", "10", "--video", (work / "show.mp4").string()}, "ffmpeg"},
    };
    for (const auto& c : cases) {
        const ProgramRun run = runKelmarIn(work, c.environment, c.arguments);
        EXPECT_EQ(run.exitCode, 1) << c.what;
        EXPECT_EQ(lineCount(run.err), 1u) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.what << ": " << run.err;
    }
}

TEST(Capture, AFrameThatCannotBeWrittenStopsTheCaptureAfterAnUnbrokenRun) {
    TempDir work;
    writeProduction(work / "show");
    // A folder where the fifth frame's file should go.
    fs::create_directories(work / "out/frame_000004.png");
    const ProgramRun run = runKelmarIn(work, {}, {"--media-dir", (work / "show").string(), "--music", "media/zelmo.wav",
                                                  "--capture", (work / "out").string(), "--fps", "10", "--to", "2"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(lineCount(run.err), 1u) << run.err;
    EXPECT_NE(run.err.find("frame_000004.png"), std::string::npos) << run.err;
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(readPngFile(work / "out" / frameFileName(k)).pixels.empty()) << k;
    EXPECT_FALSE(fs::exists(work / "out/frame_000005.png"));
    EXPECT_FALSE(fs::exists(work / "out/soundtrack.wav"));
}

TEST(Capture, ASignalStopsItKeepingTheFramesAndTheSoundtrackSoFar) {
    const struct {
        int signal;
        int exitCode;
        const char* name;
    } cases[] = {{SIGTERM, 143, "SIGTERM"}, {SIGINT, 130, "SIGINT"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir work;
        writeProduction(work / "show");
        const fs::path out = work / "out";
        // 600 frames: far more than are made before the signal comes.
        const std::vector<std::string> arguments = {
            "/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", (buildDir() / "src/kelmar").string(),
            "--media-dir", (work / "show").string(), "--music", "media/zelmo.wav", "--fps", "30", "--capture",
            out.string()};
        std::vector<char*> argv;
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 2, (work / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&files);

        // Signalled once a few frames are on disk (a bound, not a speed
        // target: the child is killed if it never gets there).
        for (int wait = 0; wait < 1200 && !fs::exists(out / frameFileName(3)); ++wait) ::usleep(100'000);
        const bool started = fs::exists(out / frameFileName(3));
        ::kill(pid, started ? c.signal : SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(started);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), c.exitCode);

        const auto bytes = readFileBytes(work / "err.txt");
        const std::string err(bytes.begin(), bytes.end());
        EXPECT_EQ(lineCount(err), 1u) << err;
        EXPECT_NE(err.find(c.name), std::string::npos) << err;

        // An unbroken run of whole frames, and exactly their share of sound:
        // 1470 stereo 16-bit samples a frame at 30 frames a second.
        const std::size_t frames = countFrames(out);
        ASSERT_GE(frames, 4u);
        EXPECT_LT(frames, 600u);
        for (std::size_t k = 0; k < frames; ++k)
            EXPECT_FALSE(readPngFile(out / frameFileName(static_cast<long>(k))).pixels.empty()) << k;
        EXPECT_NE(err.find("after " + std::to_string(frames) + " of 600 frames"), std::string::npos) << err;
        const auto wav = readFileBytes(out / "soundtrack.wav");
        ASSERT_EQ(wav.size(), 44u + frames * 1470u * 4u);
        EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
        EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 12), "WAVE");
        const std::uint32_t riffSize = wav[4] | wav[5] << 8 | wav[6] << 16 | static_cast<std::uint32_t>(wav[7]) << 24;
        EXPECT_EQ(riffSize, wav.size() - 8);
    }
}

// A blue screen with a white box over the middle half of the virtual 640 x
// 480 screen: (160, 120) to (480, 360), and any music at full volume.
void writeBoxProduction(const fs::path& root) {
    fs::create_directories(root / "media");
    writeLoadingPicture(root / "media/loading.jpg");
    ASSERT_TRUE(writeJpegFile(root / "media/white.jpg", PixelBlock{8, 8, std::vector<std::uint32_t>(64, 0xFFFFFFFF)}, 90));
    writeFileText(root / "media/zelmo.xml", R"(<demo length="1"><layer end="1">
      <effect id="clearscreen" end="1"><property color="0,0,1,1"/></effect>
      <effect id="image" end="1"><property filename="media/white.jpg"/><property color="1,1,1,1"/>
        <property destrect="160,120,480,360"/></effect>
      <effect id="volume" end="1"><property volume="1"/></effect>
    </layer></demo>)");
}

// What the box production shows at (x, y) of a width x height frame: black
// outside the 4:3 picture, whose left and top edge are at (left, top) and
// which is `scale` times the virtual screen; white in the box, blue around
// it. Pixels within one of the box's edge may be either.
struct ExpectedFrame {
    int width, height, left, top;
    double scale;

    std::optional<std::uint32_t> at(int x, int y) const {
        const std::uint32_t black = packPixel(0, 0, 0), blue = packPixel(0, 0, 255), white = packPixel(255, 255, 255);
        const double u = (x + 0.5 - left) / scale, v = (y + 0.5 - top) / scale;  // on the virtual screen
        if (u < 0 || v < 0 || u >= 640 || v >= 480) return black;
        const double margin = 1.0 / scale;
        const bool inside = u > 160 + margin && u < 480 - margin && v > 120 + margin && v < 360 - margin;
        const bool outside = u < 160 - margin || u > 480 + margin || v < 120 - margin || v > 360 + margin;
        if (inside) return white;
        if (outside) return blue;
        return std::nullopt;
    }
};

TEST(Capture, FramesOfAnyShapeCentreThePictureBetweenBlackBars) {
    TempDir work;
    writeBoxProduction(work / "show");
    const ExpectedFrame cases[] = {
        {1920, 1080, 240, 0, 2.25},  // bars left and right
        {1280, 720, 160, 0, 1.5},
        {640, 800, 0, 160, 1.0},     // bars above and below
        {160, 120, 0, 0, 0.25},      // no bars
    };
    for (const ExpectedFrame& c : cases) {
        const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
        const ProgramRun run = runKelmarIn(work, {}, {"--media-dir", (work / "show").string(), "--capture",
                                                      (work / size).string(), "--fps", "1", "--size", size});
        ASSERT_EQ(run.exitCode, 0) << size << ": " << run.err;
        const PixelBlock frame = readPngFile(work / size / "frame_000000.png");
        ASSERT_EQ(frame.width, static_cast<std::uint32_t>(c.width)) << size;
        ASSERT_EQ(frame.height, static_cast<std::uint32_t>(c.height)) << size;
        int wrong = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const std::optional<std::uint32_t> expected = c.at(x, y);
                const std::uint32_t got = frame.at(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
                if (!expected || got == *expected) continue;
                if (++wrong <= 3) ADD_FAILURE() << size << " at " << x << "," << y << ": " << std::hex << got;
            }
        }
        EXPECT_EQ(wrong, 0) << size;
    }
}

// ffmpeg stood in for: each run notes its arguments in argumentsN.txt
// (N counting runs), keeps what it was piped in frames.raw, and writes the
// file named last, or fails.
void writeFakeFfmpeg(const fs::path& folder, bool succeeds) {
    const fs::path program = folder / "ffmpeg";
    writeFileText(program, std::string("#!/bin/sh\n"
                                       "dir=$(dirname \"$0\")\n"
                                       "n=$(ls \"$dir\" | grep -c '^arguments')\n"
                                       "printf '%s\\n' \"$@\" > \"$dir/arguments$n.txt\"\n") +
                               (succeeds ? "case \" $* \" in *\" -i - \"*) cat > \"$dir/frames.raw\" ;; esac\n"
                                           "for last; do :; done\n"
                                           "echo made > \"$last\"\n"
                                         : "exit 1\n"));
    fs::permissions(program, fs::perms::owner_all);
}

std::string fileText(const fs::path& file) {
    const auto bytes = readFileBytes(file);
    return std::string(bytes.begin(), bytes.end());
}

TEST(Capture, VideoGetsRawFramesOfTheAskedSizeThenTheSoundtrack) {
    TempDir work;
    writeBoxProduction(work / "show");
    std::vector<float> silence(44100 * 2, 0.0f);
    writeFileBytes(work / "show/media/zelmo.wav", audio::encodeWav16(silence.data(), silence.size() / 2, 2, 44100));
    fs::create_directories(work / "videos");
    const std::string video = (work / "videos/show.mp4").string();
    const std::vector<std::string> path = {"PATH=" + (work / "bin").string() + ":/usr/bin:/bin"};
    const std::vector<std::string> arguments = {"--media-dir", (work / "show").string(), "--music", "media/zelmo.wav",
                                                "--video", video, "--fps", "4", "--size", "1280x720"};

    writeFakeFfmpeg(work / "bin", true);
    const ProgramRun run = runKelmarIn(work, path, arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Four frames of 1280 x 720 pixels, bars and all, as the encoder takes
    // them: a byte of luma a pixel, then a byte of each chroma for 2 x 2.
    const std::vector<unsigned char> raw = readFileBytes(work / "bin/frames.raw");
    const std::size_t frameBytes = 1280 * 720 * 3 / 2;
    ASSERT_EQ(raw.size(), 4u * frameBytes);
    const std::string encoding = fileText(work / "bin/arguments0.txt");
    for (const char* word : {"-f\nrawvideo\n", "-pix_fmt\nyuv420p\n", "-s\n1280x720\n", "-framerate\n4\n", "-i\n-\n",
                             "-colorspace\nbt709\n"})
        EXPECT_NE(encoding.find(word), std::string::npos) << word << " in\n" << encoding;
    const auto pixel = [&](int frame, int x, int y) {
        const unsigned char* planes = raw.data() + static_cast<std::size_t>(frame) * frameBytes;
        const std::size_t chroma = static_cast<std::size_t>(y / 2) * 640 + x / 2;
        return std::vector<unsigned>{planes[static_cast<std::size_t>(y) * 1280 + x], planes[1280 * 720 + chroma],
                                     planes[1280 * 720 + 640 * 360 + chroma]};
    };
    // BT.709 in the limited range, worked out by hand.
    EXPECT_EQ(pixel(3, 10, 360), (std::vector<unsigned>{16, 128, 128}));    // the left bar
    EXPECT_EQ(pixel(3, 200, 360), (std::vector<unsigned>{32, 240, 118}));   // blue picture
    EXPECT_EQ(pixel(3, 640, 360), (std::vector<unsigned>{235, 128, 128}));  // the box

    // The second run joins the sound to the encoded frames, into a file of
    // a temporary name beside the video; the third reads that back before
    // it takes the video's name. Nothing else is left beside it.
    const std::string muxing = fileText(work / "bin/arguments1.txt");
    EXPECT_NE(muxing.find("-c:v\ncopy\n"), std::string::npos) << muxing;
    EXPECT_NE(muxing.find("\n" + (work / "videos/.show.mp4.").string()), std::string::npos) << muxing;
    EXPECT_NE(fileText(work / "bin/arguments2.txt").find("-f\nnull\n"), std::string::npos);
    EXPECT_EQ(fileText(video), "made\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(work / "videos"), fs::directory_iterator()), 1);
    EXPECT_FALSE(fs::exists(work / "bin/arguments3.txt"));

    // With a frames folder too: the PNG frames and the soundtrack there.
    fs::remove_all(work / "bin");
    writeFakeFfmpeg(work / "bin", true);
    std::vector<std::string> both = arguments;
    both.insert(both.end(), {"--capture", (work / "frames").string()});
    ASSERT_EQ(runKelmarIn(work, path, both).exitCode, 0);
    EXPECT_EQ(countFrames(work / "frames"), 4u);
    EXPECT_NE(fileText(work / "bin/arguments1.txt").find((work / "frames/soundtrack.wav").string()), std::string::npos);
    EXPECT_EQ(readFileBytes(work / "bin/frames.raw").size(), raw.size());

    fs::remove_all(work / "bin");
    writeFakeFfmpeg(work / "bin", false);
    fs::remove(video);
    const ProgramRun failed = runKelmarIn(work, path, arguments);
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(lineCount(failed.err), 1u) << failed.err;
    EXPECT_NE(failed.err.find(video), std::string::npos) << failed.err;
    EXPECT_TRUE(fs::is_empty(work / "videos"));
}

}  // namespace
}  // namespace kelmar::test
