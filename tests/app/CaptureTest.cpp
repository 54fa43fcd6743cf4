// Headless capture, run as a user runs it: frames and soundtrack of a span,
// the same bytes every time, frame k at clock from + k / fps.

#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cstdio>

#include "app/KelmarRun.h"
#include "io/rar/RarWriter.h"
#include "platform/audio/WavEncoder.h"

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
    std::FILE* f = std::fopen(png.c_str(), "rb");
    if (!f) return -1;
    png_structp read = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(read);
    int red = -1;
    if (!setjmp(png_jmpbuf(read))) {
        png_init_io(read, f);
        png_read_info(read, info);
        std::vector<png_byte> row(png_get_rowbytes(read, info));
        png_read_row(read, row.data(), nullptr);
        red = row[0];
    }
    png_destroy_read_struct(&read, &info, nullptr);
    std::fclose(f);
    return red;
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
    for (const char* name : {"frame_000000.png", "frame_000031.png", "frame_000059.png", "soundtrack.wav"})
        EXPECT_EQ(readFileBytes(work / "a" / name), readFileBytes(work / "b" / name)) << name;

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

// ffmpeg stood in for by a script that notes its arguments and writes the
// file named last, or fails.
void writeFakeFfmpeg(const fs::path& folder, bool succeeds) {
    const fs::path program = folder / "ffmpeg";
    writeFileText(program, std::string("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/arguments.txt\"\n") +
                               (succeeds ? "for last; do :; done\necho muxed > \"$last\"\n" : "exit 1\n"));
    fs::permissions(program, fs::perms::owner_all);
}

TEST(Capture, VideoIsMuxedFromTheFramesAndTheSoundtrack) {
    TempDir work;
    writeProduction(work / "show");
    const std::string out = (work / "out").string(), video = (work / "show.mp4").string();
    const std::vector<std::string> arguments = {"--media-dir", (work / "show").string(), "--music", "media/zelmo.wav",
                                                "--capture", out, "--fps", "25", "--to", "0.2", "--video", video};

    writeFakeFfmpeg(work / "bin", true);
    const ProgramRun run = runKelmarIn(work, {"PATH=" + (work / "bin").string() + ":/usr/bin:/bin"}, arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(countFrames(work / "out"), 5u);
    EXPECT_TRUE(fs::exists(video));
    const auto noted = readFileBytes(work / "bin/arguments.txt");
    const std::string given(noted.begin(), noted.end());
    for (const std::string& word : {std::string("-framerate\n25\n"), "-i\n" + out + "/frame_%06d.png\n",
                                     "-i\n" + out + "/soundtrack.wav\n", video + "\n"})
        EXPECT_NE(given.find(word), std::string::npos) << word << " in\n" << given;

    writeFakeFfmpeg(work / "bin", false);
    const ProgramRun failed = runKelmarIn(work, {"PATH=" + (work / "bin").string() + ":/usr/bin:/bin"}, arguments);
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_EQ(lineCount(failed.err), 1u) << failed.err;
    EXPECT_NE(failed.err.find(video), std::string::npos) << failed.err;
}

}  // namespace
}  // namespace kelmar::test
