#include "app/Capture.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/DemoApp.h"
#include "app/HeadlessRun.h"
#include "app/PngWriter.h"
#include "app/ProgressBar.h"
#include "platform/audio/WavEncoder.h"

extern char** environ;

namespace kelmar {

namespace {

namespace fs = std::filesystem;

std::string frameName(long index) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06ld.png", index);
    return name;
}

bool programOnPath(const char* name) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string dirs = path;
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const fs::path candidate = fs::path(dirs.substr(start, end - start)) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Muxes the frames and the soundtrack with ffmpeg, run directly (no shell).
bool writeVideo(const fs::path& directory, int fps, const std::string& video) {
    const std::string rate = std::to_string(fps);
    const std::string frames = (directory / "frame_%06d.png").string();
    const std::string sound = (directory / "soundtrack.wav").string();
    std::vector<std::string> args = {"ffmpeg", "-v",   "error", "-y",      "-framerate", rate,          "-i",
                                     frames,   "-i",   sound,   "-c:v",    "libx264",   "-pix_fmt",   "yuv420p",
                                     "-c:a",   "aac",  "-shortest", video};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    int status = 0;
    if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "kelmar: %s: ffmpeg could not write the video\n", video.c_str());
        return false;
    }
    return true;
}

// Why the video file could not be written, or empty when it can: found out
// here rather than after hours of rendering.
std::string videoTargetProblem(const fs::path& video) {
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

}  // namespace

int runCapture(DemoApp& app, const CaptureOptions& options) {
    // Said before the frames are rendered, which can take hours.
    if (!options.video.empty()) {
        if (const std::string problem = videoTargetProblem(options.video); !problem.empty()) {
            std::fprintf(stderr, "kelmar: %s: %s\n", options.video.c_str(), problem.c_str());
            return 1;
        }
    }
    if (!options.video.empty() && !programOnPath("ffmpeg")) {
        std::fputs("kelmar: --video needs ffmpeg, which is not installed\n", stderr);
        return 1;
    }
    const fs::path directory = options.directory;
    std::error_code ec;
    fs::create_directories(directory, ec);
    if (ec) {
        std::fprintf(stderr, "kelmar: %s: cannot make the capture folder: %s\n", directory.c_str(),
                     ec.message().c_str());
        return 1;
    }

    const std::string musicFile = app.settings().musicFile;
    const FrameSpan& span = options.span;
    if (!openHeadless(app, span)) return 1;

    // Offline music: the same inputs always mix the same samples.
    auto player = makeRef<MusicPlayer>();
    player->initOffline(MusicPlayer::kSampleRate);
    player->setMasterVolume(0.0f);
    Ref<MusicTrack> track = musicFile.empty() ? nullptr : player->createTrack(app.mediaReader(), musicFile);
    app.setMusic(player, track);
    if (track) {
        track->setTime(span.from * 1000.0f);
        track->play();
    }

    const long total = frameCount(span, app.showLength());
    ProgressBar progress("capturing", total);
    const int rate = player->sampleRate();
    std::vector<float> soundtrack;
    std::vector<float> chunk;
    PixelBlock frame;
    for (long k = 0; k < total; ++k) {
        app.setClockValue(frameClock(span, k));
        app.renderLayers();
        if (!readFrame(app, span, frame) || !writePngFile(directory / frameName(k), frame)) {
            std::fprintf(stderr, "\nkelmar: %s: cannot write the frame\n", (directory / frameName(k)).c_str());
            return 1;
        }
        app.present();
        // This frame's share of the sound, at the volume the script set now.
        const auto first = static_cast<long>(std::llround(static_cast<double>(k) / span.fps * rate));
        const auto next = static_cast<long>(std::llround(static_cast<double>(k + 1) / span.fps * rate));
        chunk.assign(static_cast<std::size_t>(next - first) * 2, 0.0f);
        if (!chunk.empty()) player->renderOffline(chunk.data(), static_cast<int>(next - first));
        soundtrack.insert(soundtrack.end(), chunk.begin(), chunk.end());
        progress.show(k + 1);
    }

    const auto wav = audio::encodeWav16(soundtrack.data(), soundtrack.size() / 2, 2, rate);
    std::ofstream out(directory / "soundtrack.wav", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "kelmar: %s: cannot write the soundtrack\n", (directory / "soundtrack.wav").c_str());
        return 1;
    }
    if (!options.video.empty() && !writeVideo(directory, span.fps, options.video)) return 1;
    return 0;
}

}  // namespace kelmar
