#include "app/VideoEncoder.h"

#include <fcntl.h>
#include <spawn.h>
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
// `input` when given. -1 when it cannot start.
pid_t spawnFfmpeg(std::vector<std::string> args, int input) {
    args.insert(args.begin(), {"ffmpeg", "-nostdin", "-v", "error", "-y"});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input >= 0) posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
    pid_t pid = -1;
    if (posix_spawnp(&pid, "ffmpeg", &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

bool exitedCleanly(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) != pid)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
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
    if (encoder_ > 0) {
        ::kill(encoder_, SIGTERM);
        exitedCleanly(encoder_);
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
    const bool exists = fs::exists(video, ec);
    if (::access((exists ? video : folder).c_str(), W_OK) != 0)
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
    if (encoder_ < 0) return fail("cannot start ffmpeg");
    return true;
}

bool VideoEncoder::add(const PixelBlock& frame) {
    if (frames_ < 0 || frame.pixels.size() * 3 / 2 != frameBytes_) return fail("the frame does not fit the video");
    toYuv420(frame, planes_);
    if (!writeAll(frames_, planes_.data(), frameBytes_)) return fail("ffmpeg stopped taking frames");
    return true;
}

bool VideoEncoder::endFrames() {
    ::close(frames_);
    frames_ = -1;
    const bool encoded = exitedCleanly(encoder_);
    encoder_ = -1;
    return encoded;
}

bool VideoEncoder::finish(const fs::path& soundtrack) {
    if (frames_ < 0 || !endFrames()) return fail("ffmpeg could not encode the frames");
    const pid_t muxer = spawnFfmpeg({"-i", encoded_.string(), "-i", soundtrack.string(), "-map", "0:v:0", "-map",
                                     "1:a:0", "-c:v", "copy", "-c:a", "aac", "-b:a", "192k", "-shortest", "-movflags",
                                     "+faststart", video_.string()},
                                    -1);
    const bool muxed = muxer > 0 && exitedCleanly(muxer);
    removeScratch();
    return muxed || fail("ffmpeg could not write the video");
}

}  // namespace kelmar
