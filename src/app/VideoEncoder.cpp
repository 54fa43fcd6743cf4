#include "app/VideoEncoder.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "app/Yuv420.h"

extern char** environ;

namespace kelmar {

namespace {

namespace fs = std::filesystem;

// Runs ffmpeg (found on PATH, no shell) with `args`; its standard input is
// `input` when given. It runs in a process group of its own: a Ctrl-C at the
// terminal goes to our group only, so we stop between frames and finish the
// video, which ffmpeg must live on to write. What it says on standard error
// is kept in `run.errors` (a file in memory) for `outcome`.
FfmpegRun spawnFfmpeg(std::vector<std::string> args, int input) {
    args.insert(args.begin(), {"ffmpeg", "-nostdin", "-v", "error", "-y"});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    FfmpegRun run;
    run.errors = ::memfd_create("ffmpeg-errors", MFD_CLOEXEC);
    if (run.errors < 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input >= 0) posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, run.errors, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    if (posix_spawnp(&run.pid, "ffmpeg", &actions, &attributes, argv.data(), environ) != 0) run.pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// The last line of what ffmpeg said, made printable and kept short.
std::string lastLine(int errors) {
    std::string text;
    char buffer[4096];
    ::lseek(errors, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(errors, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    std::string line = text.substr(text.find_last_of("\r\n") + 1);
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    if (line.size() > 300) {
        line.resize(297);
        line += "...";
    }
    return line;
}

// Waits for `run` to end. Empty when it exited with 0 and said nothing;
// else why not, in ffmpeg's words when it gave any: an ffmpeg whose output
// could not be written (a full disk) may say so and still exit with 0.
std::string outcome(FfmpegRun& run) {
    if (run.pid < 0) {
        if (run.errors >= 0) ::close(run.errors);
        run = {};
        return "it cannot be started";
    }
    int status = 0;
    pid_t waited;
    while ((waited = waitpid(run.pid, &status, 0)) != run.pid && errno == EINTR) {
    }
    const std::string said = lastLine(run.errors);
    ::close(run.errors);
    run = {};
    if (!said.empty()) return said;
    if (waited < 0) return "it was lost";
    if (WIFSIGNALED(status)) return "it was ended by signal " + std::to_string(WTERMSIG(status));
    if (WEXITSTATUS(status) != 0) return "it failed with exit code " + std::to_string(WEXITSTATUS(status));
    return {};
}

bool writeAll(int fd, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

VideoEncoder::~VideoEncoder() {
    if (frames_ >= 0) ::close(frames_);
    // Given up half way: what ffmpeg would still encode is not wanted.
    if (encoder_.pid > 0) {
        ::kill(encoder_.pid, SIGTERM);
        outcome(encoder_);
    }
    removeScratch();
}

std::string VideoEncoder::targetProblem(const fs::path& video) {
    const std::string extension = video.extension().string();
    if (extension != ".mp4" && extension != ".mkv" && extension != ".mov")
        return "the video must be an .mp4, .mkv or .mov file (H.264 and AAC)";
    std::error_code ec;
    const fs::path folder = video.parent_path().empty() ? fs::path(".") : video.parent_path();
    if (!fs::is_directory(folder, ec)) return "the folder " + folder.string() + " does not exist";
    if (fs::is_directory(video, ec)) return "is a folder";
    // The video is made under a temporary name in its folder, then renamed
    // over an earlier one, which must be writable too.
    if (::access(folder.c_str(), W_OK) != 0 || (fs::exists(video, ec) && ::access(video.c_str(), W_OK) != 0))
        return std::string("cannot be written: ") + std::strerror(errno);
    return {};
}

bool VideoEncoder::ffmpegInstalled() {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    const std::string dirs = path;
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const fs::path candidate = fs::path(dirs.substr(start, end - start)) / "ffmpeg";
        if (::access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

fs::path VideoEncoder::scratchFile(const std::string& suffix) {
    const fs::path folder = video_.parent_path().empty() ? fs::path(".") : video_.parent_path();
    std::string name = (folder / ("." + video_.filename().string() + ".XXXXXX" + suffix)).string();
    const int fd = ::mkstemps(name.data(), static_cast<int>(suffix.size()));
    if (fd < 0) return {};
    ::close(fd);
    scratch_.push_back(name);
    return name;
}

void VideoEncoder::removeScratch() {
    std::error_code ignored;
    for (const fs::path& file : scratch_) fs::remove(file, ignored);
    scratch_.clear();
}

bool VideoEncoder::fail(const std::string& problem) {
    std::fprintf(stderr, "kelmar: %s: %s\n", video_.c_str(), problem.c_str());
    return false;
}

bool VideoEncoder::start(const fs::path& video, int width, int height, int fps) {
    video_ = video;
    encoded_ = scratchFile(".mkv");
    if (encoded_.empty()) return fail(std::string("cannot make a temporary file beside it: ") + std::strerror(errno));
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) return fail(std::string("cannot start ffmpeg: ") + std::strerror(errno));
    // A frame at a time goes down the pipe; a roomier one lets ffmpeg read
    // while the next frame renders. Refused sizes leave the default.
    ::fcntl(pipe[1], F_SETPIPE_SZ, 1 << 20);
    // An ffmpeg that stops early must show up as a failed write, not end us.
    std::signal(SIGPIPE, SIG_IGN);

    // The frames arrive as the encoder takes them (see Yuv420.h), so ffmpeg
    // converts nothing; its encoder threads have the cores drawing leaves.
    encoder_ = spawnFfmpeg({"-f", "rawvideo", "-pix_fmt", "yuv420p", "-s",
                            std::to_string(width) + "x" + std::to_string(height), "-framerate", std::to_string(fps),
                            "-i", "-", "-an", "-c:v", "libx264", "-preset", "veryfast", "-crf", "18",
                            // Video players take HD pictures as BT.709: say so.
                            "-colorspace", "bt709", "-color_primaries", "bt709", "-color_trc", "bt709",
                            "-color_range", "tv", encoded_.string()},
                           pipe[0]);
    ::close(pipe[0]);
    frames_ = pipe[1];
    frameBytes_ = std::size_t{static_cast<std::size_t>(width)} * static_cast<std::size_t>(height) * 3 / 2;
    if (encoder_.pid < 0) return fail("cannot start ffmpeg");
    return true;
}

bool VideoEncoder::add(const PixelBlock& frame) {
    if (frames_ < 0 || frame.pixels.size() * 3 / 2 != frameBytes_) return fail("the frame does not fit the video");
    toYuv420(frame, planes_);
    if (!writeAll(frames_, planes_.data(), frameBytes_)) return fail("ffmpeg stopped taking frames");
    return true;
}

std::string VideoEncoder::endFrames() {
    ::close(frames_);
    frames_ = -1;
    return outcome(encoder_);
}

bool VideoEncoder::finish(const fs::path& soundtrack) {
    if (frames_ < 0) return fail("ffmpeg could not encode the frames");
    if (const std::string why = endFrames(); !why.empty()) return fail("ffmpeg could not encode the frames: " + why);
    // Made under a temporary name and checked before it replaces an earlier
    // video, so a failure leaves that one as it was. The name is only
    // reserved: ffmpeg makes the file with the usual permissions.
    const fs::path made = scratchFile(video_.extension().string());
    std::error_code ignored;
    if (made.empty() || !fs::remove(made, ignored))
        return fail(std::string("cannot make a temporary file beside it: ") + std::strerror(errno));
    FfmpegRun muxer = spawnFfmpeg({"-i", encoded_.string(), "-i", soundtrack.string(), "-map", "0:v:0", "-map",
                                   "1:a:0", "-c:v", "copy", "-c:a", "aac", "-b:a", "192k", "-shortest", "-movflags",
                                   "+faststart", made.string()},
                                  -1);
    std::string why = outcome(muxer);
    if (!why.empty()) why = "ffmpeg could not write the video: " + why;
    // Read back whole without decoding: a file cut short or without its
    // index fails here.
    if (why.empty()) {
        FfmpegRun check = spawnFfmpeg({"-i", made.string(), "-map", "0", "-c", "copy", "-f", "null", "-"}, -1);
        if (const std::string unreadable = outcome(check); !unreadable.empty())
            why = "the video ffmpeg wrote cannot be read back: " + unreadable;
    }
    if (why.empty() && ::rename(made.c_str(), video_.c_str()) != 0)
        why = std::string("cannot put the video in place: ") + std::strerror(errno);
    removeScratch();
    return why.empty() || fail(why);
}

}  // namespace kelmar
