#include "app/Capture.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>

#include "app/DemoApp.h"
#include "app/FrameFolder.h"
#include "app/HeadlessRun.h"
#include "gfx/image/PngWriter.h"
#include "app/ProgressBar.h"
#include "app/StopSignals.h"
#include "app/VideoEncoder.h"
#include "platform/audio/WavEncoder.h"
#include "timeline/StraightRun.h"

namespace kelmar {

namespace {

namespace fs = std::filesystem;

// The soundtrack mixed offline, frame by frame, so each frame's share is
// heard at the volume the script set while that frame was drawn. The same
// inputs always mix the same samples.
class OfflineSoundtrack {
public:
    OfflineSoundtrack(DemoApp& app, const std::string& musicFile, const FrameSpan& span)
        : player_(makeRef<MusicPlayer>()), span_(span) {
        player_->initOffline(MusicPlayer::kSampleRate);
        player_->setMasterVolume(0.0f);
        Ref<MusicTrack> track = musicFile.empty() ? nullptr : player_->createTrack(app.assets().media(), musicFile);
        app.setSoundtrack(player_, track);
        if (track) {
            track->setTime(span.from * 1000.0f);
            track->play();
        }
    }

    // Mixes the sound up to the end of frame k.
    void mixFrame(long k) {
        const int rate = player_->sampleRate();
        const auto first = std::llround(static_cast<double>(k) / span_.fps * rate);
        const auto next = std::llround(static_cast<double>(k + 1) / span_.fps * rate);
        const std::size_t begin = samples_.size();
        samples_.resize(begin + static_cast<std::size_t>(next - first) * 2, 0.0f);
        if (next > first) player_->renderOffline(samples_.data() + begin, static_cast<int>(next - first));
    }

    bool writeWav(const fs::path& file) const {
        return writeWholeFile(file, audio::encodeWav16(samples_.data(), samples_.size() / 2, 2, player_->sampleRate()));
    }

private:
    Ref<MusicPlayer> player_;
    FrameSpan span_;
    std::vector<float> samples_;  // stereo, interleaved
};

// The soundtrack's file in a capture folder.
fs::path soundtrackIn(const fs::path& directory) { return directory / "soundtrack.wav"; }

// Frames of an earlier capture left in the folder would sit beyond the new
// ones, beside the new soundtrack, as if one capture: refused, or with
// `replace` removed first with their soundtrack. False after one line.
bool takeFolder(const fs::path& directory, bool replace) {
    const std::vector<fs::path> earlier = framesIn(directory);
    if (earlier.empty()) return true;
    if (!replace) {
        std::fprintf(stderr,
                     "kelmar: %s: already holds %zu frames of an earlier capture; give --replace to remove them "
                     "first, or another folder\n",
                     directory.c_str(), earlier.size());
        return false;
    }
    std::vector<fs::path> removed = earlier;
    removed.push_back(soundtrackIn(directory));
    for (const fs::path& file : removed) {
        std::error_code ec;
        if (!fs::remove(file, ec) && ec) {
            std::fprintf(stderr, "kelmar: %s: cannot remove it: %s\n", file.c_str(), ec.message().c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int runCapture(DemoApp& app, const CaptureOptions& options) {
    // Said before the frames are rendered, which can take hours.
    const bool wantVideo = !options.video.empty();
    if (wantVideo) {
        if (const std::string problem = VideoEncoder::targetProblem(options.video); !problem.empty()) {
            std::fprintf(stderr, "kelmar: %s: %s\n", options.video.c_str(), problem.c_str());
            return 1;
        }
        if (!VideoEncoder::ffmpegInstalled()) {
            std::fputs("kelmar: --video needs ffmpeg, which is not installed\n", stderr);
            return 1;
        }
    }
    std::optional<FrameFolder> folder;
    if (!options.directory.empty()) {
        std::error_code ec;
        fs::create_directories(options.directory, ec);
        if (ec) {
            std::fprintf(stderr, "kelmar: %s: cannot make the capture folder: %s\n", options.directory.c_str(),
                         ec.message().c_str());
            return 1;
        }
        if (!takeFolder(options.directory, options.replace)) return 1;
        folder.emplace(options.directory);
    }

    const std::string musicFile = app.settings().musicFile;
    const FrameSpan& span = options.span;
    // Frames to share are drawn with 4 samples a pixel unless told.
    if (!openHeadless(app, span, 4)) return 1;
    OfflineSoundtrack sound(app, musicFile, span);
    // After the soundtrack, so the volume the run left reaches its player.
    settleStraightRun(app, span.from, span.fps);
    VideoEncoder video;
    if (wantVideo && !video.start(options.video, span.width, span.height, span.fps)) return 1;

    // Every frame is made here, one after another: draw, read back, hand on.
    const long total = frameCount(span, app.showLength());
    ProgressBar progress("capturing", total);
    PixelBlock frame;
    // Checked between frames: a stop keeps every frame made so far, with
    // the soundtrack up to the end of the last one.
    StopSignals stopSignals;
    long made = 0;
    for (long k = 0; k < total && stopSignals.caught() == 0; ++k) {
        app.setClockValue(frameClock(span, k));
        app.renderLayers();
        if (folder) frame = folder->spareFrame();
        if (!readFrame(app, span, frame)) {
            std::fputs("kelmar: the rendered frame could not be read back\n", stderr);
            return 1;
        }
        if (wantVideo && !video.add(frame)) return 1;
        if (folder && !folder->add(std::move(frame))) return 1;
        sound.mixFrame(k);
        made = k + 1;
        progress.show(made);
    }
    if (folder && !folder->finish()) return 1;

    // The soundtrack stays with the frames; a video alone needs it only
    // until the video is made.
    const fs::path wav = folder ? soundtrackIn(options.directory) : video.scratchFile(".wav");
    if (wav.empty() || !sound.writeWav(wav)) {
        std::fprintf(stderr, "kelmar: %s: cannot write the soundtrack\n", wav.c_str());
        return 1;
    }
    if (wantVideo && !video.finish(wav)) return 1;
    if (const int signal = stopSignals.caught(); signal != 0 && made < total) {
        progress.stopEarly();
        std::fprintf(stderr,
                     "kelmar: stopped by %s after %ld of %ld frames (at %s s); they and the soundtrack up to there "
                     "are written\n",
                     StopSignals::name(signal), made, total, secondsText(frameClock(span, made)).c_str());
        return StopSignals::exitCode(signal);
    }
    return 0;
}

}  // namespace kelmar
