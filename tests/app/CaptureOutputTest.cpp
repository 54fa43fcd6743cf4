// What a capture leaves where an earlier one was. A frames folder holding
// frames is refused unless told to replace them. A video (ffmpeg stood in
// for) appears under its name only once made without complaint and read
// back, so a failing or lying ffmpeg leaves an earlier video as it was; a
// Ctrl-C at the terminal, which reaches the whole process group, finishes a
// shorter video.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include "app/FrameFolder.h"
#include "app/KelmarRun.h"
#include "platform/audio/WavEncoder.h"
#include "support/TestSupport.h"

namespace kelmar::test {
namespace {

namespace fs = std::filesystem;

// A 20-second production, a clear screen with silence (turned up, so that
// the only line on standard error is the one a test expects).
void writeProduction(const fs::path& root) {
    fs::create_directories(root / "media");
    writeLoadingPicture(root / "media/loading.jpg");
    writeFileText(root / "media/zelmo.xml", R"(<demo length="20"><layer end="20">
      <effect id="clearscreen" end="20"><property color="0,0,1,1"/></effect>
      <effect id="volume" end="20"><property volume="1"/></effect>
    </layer></demo>)");
    std::vector<float> silence(44100 * 2, 0.0f);
    writeFileBytes(root / "media/zelmo.wav", audio::encodeWav16(silence.data(), silence.size() / 2, 2, 44100));
}

// What a stand-in step does after its usual work; empty for nothing more.
struct Behaviour {
    std::string encode, mux, check;
};

// ffmpeg stood in for in `folder`, in the three roles the encoder gives it,
// each doing what ffmpeg would and then the step's `behaviour`:
// - encoding (reads the frames from "-"): keeps them in frames.raw and
//   writes their byte count as the encoded file;
// - muxing: writes "frames N" (N from the encoded file) as the video;
// - reading back ("-f null"): fails as ffmpeg does on a file that is not
//   such a video.
void writeStandIn(const fs::path& folder, const Behaviour& behaviour) {
    const fs::path program = folder / "ffmpeg";
    writeFileText(program, "#!/bin/sh\n"
                           "dir=$(dirname \"$0\")\n"
                           "for last; do :; done\n"
                           "input=; previous=\n"
                           "for a; do [ \"$previous\" = -i ] && [ -z \"$input\" ] && input=$a; previous=$a; done\n"
                           "case \" $* \" in\n"
                           "*\" -i - \"*)\n"
                           "  cat > \"$dir/frames.raw\"\n"
                           "  wc -c < \"$dir/frames.raw\" | tr -d ' ' > \"$last\"\n" +
                               behaviour.encode +
                               "\n  ;;\n"
                               "*\" -f null \"*)\n"
                               "  grep -q '^frames [0-9]' \"$input\" || { echo \"$input: moov atom not found\" >&2; "
                               "exit 1; }\n" +
                               behaviour.check +
                               "\n  ;;\n"
                               "*)\n"
                               "  echo \"frames $(cat \"$input\")\" > \"$last\"\n" +
                               behaviour.mux + "\n  ;;\nesac\n");
    fs::permissions(program, fs::perms::owner_all);
}

std::string fileText(const fs::path& file) {
    const auto bytes = readFileBytes(file);
    return std::string(bytes.begin(), bytes.end());
}

std::size_t lineCount(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

std::vector<std::string> filesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class Video : public ::testing::Test {
protected:
    void SetUp() override {
        writeProduction(work_ / "show");
        fs::create_directories(work_ / "videos");
        writeFileText(video_, "an earlier video\n");
    }

    // Runs kelmar making `video_` of `seconds` at 30 frames a second with the
    // stand-in behaving as told.
    ProgramRun make(const Behaviour& behaviour, const std::string& seconds) {
        fs::remove_all(work_ / "bin");
        fs::create_directories(work_ / "bin");
        writeStandIn(work_ / "bin", behaviour);
        return runKelmarIn(work_, {path_}, arguments(seconds));
    }

    std::vector<std::string> arguments(const std::string& seconds) const {
        return {"--media-dir", (work_ / "show").string(), "--music", "media/zelmo.wav", "--video", video_.string(),
                "--fps", "30", "--size", "160x120", "--to", seconds};
    }

    TempDir work_;
    const fs::path video_ = work_ / "videos/show.mp4";
    const std::string path_ = "PATH=" + (work_ / "bin").string() + ":/usr/bin:/bin";
};

TEST_F(Video, AFailingOrLyingFfmpegLeavesTheEarlierVideoAndSaysWhyInOneLine) {
    const struct {
        const char* what;
        Behaviour behaviour;
        const char* said;
    } cases[] = {
        {"the mux fails", {"", "echo 'Conversion failed!' >&2; exit 1", ""}, "Conversion failed!"},
        {"the mux runs out of disk and exits 0",
         {"", "echo 'frames 1' > \"$last\"; echo 'Error writing trailer: No space left on device' >&2", ""},
         "No space left on device"},
        {"the mux writes what is no video, silently", {"", "echo 'moov' > \"$last\"", ""}, "moov atom not found"},
        {"the mux fails without a word", {"", "exit 1", ""}, "exit code 1"},
        {"the encoder fails at the end", {"exit 1", "", ""}, "could not encode the frames: it failed with exit code 1"},
        {"the encoder runs out of disk and exits 0", {"echo 'No space left on device' >&2", "", ""},
         "could not encode the frames: No space left on device"},
        {"reading back finds damage", {"", "", "echo 'partial file' >&2"}, "cannot be read back: partial file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = make(c.behaviour, "0.1");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(lineCount(run.err), 1u) << run.err;
        EXPECT_EQ(run.err.rfind("kelmar: " + video_.string() + ": ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_EQ(fileText(video_), "an earlier video\n");
        EXPECT_EQ(filesIn(work_ / "videos"), std::vector<std::string>{"show.mp4"});
    }

    // Made without complaint, the new video takes the earlier one's place.
    const ProgramRun run = make({}, "0.1");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::size_t rawBytes = fs::file_size(work_ / "bin/frames.raw");
    EXPECT_EQ(fileText(video_), "frames " + std::to_string(rawBytes) + "\n");
    EXPECT_EQ(filesIn(work_ / "videos"), std::vector<std::string>{"show.mp4"});
}

TEST_F(Video, CtrlCToTheProcessGroupFinishesAShorterVideo) {
    // Three frames (0, 1/30 and 2/30 s) tell how many bytes a frame is.
    ASSERT_EQ(make({}, "0.1").exitCode, 0);
    const std::size_t frameBytes = fs::file_size(work_ / "bin/frames.raw") / 3;
    ASSERT_GT(frameBytes, 0u);
    fs::remove(work_ / "bin/frames.raw");

    // 600 frames: far more than are made before the signal comes.
    std::vector<std::string> arguments = {"/usr/bin/env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", path_,
                                          (buildDir() / "src/kelmar").string()};
    for (const std::string& a : this->arguments("20")) arguments.push_back(a);
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 2, (work_ / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // A group of its own, as a shell gives a command, so the signal to the
    // group reaches the player and whatever it started in its group.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &files, &attributes, argv.data(), environ), 0);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);

    // Signalled once a few frames have gone to the encoder (a bound, not a
    // speed target: the group is killed if it never gets there).
    const auto framesSent = [&] {
        std::error_code ec;
        const auto size = fs::file_size(work_ / "bin/frames.raw", ec);
        return ec ? 0 : size / frameBytes;
    };
    for (int wait = 0; wait < 1200 && framesSent() < 4; ++wait) ::usleep(100'000);
    const bool started = framesSent() >= 4;
    ::kill(-pid, started ? SIGINT : SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(started);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 130);

    const std::string err = fileText(work_ / "err.txt");
    EXPECT_EQ(lineCount(err), 1u) << err;
    const std::size_t sent = framesSent();
    EXPECT_GE(sent, 4u);
    EXPECT_LT(sent, 600u);
    EXPECT_EQ(fs::file_size(work_ / "bin/frames.raw") % frameBytes, 0u);
    EXPECT_NE(err.find("stopped by SIGINT after " + std::to_string(sent) + " of 600 frames"), std::string::npos) << err;
    // The whole of what was sent, made into the video under its name.
    EXPECT_EQ(fileText(video_), "frames " + std::to_string(sent * frameBytes) + "\n");
    EXPECT_EQ(filesIn(work_ / "videos"), std::vector<std::string>{"show.mp4"});
}

TEST(CaptureFolder, EarlierFramesAreRefusedUnlessReplaced) {
    TempDir work;
    writeProduction(work / "show");
    const fs::path out = work / "out";
    const auto capture = [&](const std::string& seconds, std::vector<std::string> more) {
        std::vector<std::string> arguments = {"--media-dir", (work / "show").string(), "--music", "media/zelmo.wav",
                                              "--capture", out.string(), "--fps", "10", "--to", seconds};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return runKelmarIn(work, {}, arguments);
    };
    std::vector<std::string> tenFrames;
    for (long k = 0; k < 10; ++k) tenFrames.push_back(frameFileName(k));
    const auto withSoundtrackAndNotes = [](std::vector<std::string> names) {
        names.insert(names.end(), {"notes.txt", "soundtrack.wav"});
        std::sort(names.begin(), names.end());
        return names;
    };

    ASSERT_EQ(capture("1", {}).exitCode, 0);
    writeFileText(out / "notes.txt", "the user's own\n");
    const auto earlierSoundtrack = readFileBytes(out / "soundtrack.wav");

    // A shorter capture would leave frames 5 to 9 after its own, beside its
    // soundtrack: refused, before anything is drawn or removed.
    const ProgramRun refused = capture("0.5", {});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(lineCount(refused.err), 1u) << refused.err;
    EXPECT_EQ(refused.err, "kelmar: " + out.string() +
                               ": already holds 10 frames of an earlier capture; give --replace to remove them first, "
                               "or another folder\n");
    EXPECT_EQ(filesIn(out), withSoundtrackAndNotes(tenFrames));
    EXPECT_EQ(readFileBytes(out / "soundtrack.wav"), earlierSoundtrack);

    // Told to replace them: exactly the new frames and soundtrack, and
    // whatever else the folder held.
    const ProgramRun replaced = capture("0.5", {"--replace"});
    EXPECT_EQ(replaced.exitCode, 0) << replaced.err;
    EXPECT_EQ(filesIn(out), withSoundtrackAndNotes({tenFrames.begin(), tenFrames.begin() + 5}));
    EXPECT_EQ(fs::file_size(out / "soundtrack.wav"), 44u + 22050u * 4u);
    EXPECT_EQ(fileText(out / "notes.txt"), "the user's own\n");
}

}  // namespace
}  // namespace kelmar::test
