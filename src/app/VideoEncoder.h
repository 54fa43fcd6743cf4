#pragma once
// The video of a capture, made by ffmpeg: raw frames go down a pipe as they
// are drawn and are encoded as H.264 into a temporary file beside the video;
// at the end the soundtrack is muxed in as AAC. The sound is known only once
// every frame is drawn (the script's volume changes follow the frames),
// which is why it comes second.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gfx/image/PixelBlock.h"

namespace kelmar {

class VideoEncoder {
public:
    VideoEncoder() = default;
    // An encoder still running is stopped and its temporary file removed.
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Why `video` could not be made, or empty when it can: found out before
    // hours of rendering rather than after.
    static std::string targetProblem(const std::filesystem::path& video);
    static bool ffmpegInstalled();

    // Starts ffmpeg for width x height frames at `fps`. False with one line
    // on standard error.
    bool start(const std::filesystem::path& video, int width, int height, int fps);
    // The next frame, of the size given to start.
    bool add(const PixelBlock& frame);
    // Ends the frames, then writes the video with `soundtrack` (a WAV file).
    bool finish(const std::filesystem::path& soundtrack);
    // A temporary name beside the video for a file the capture needs only
    // until the video is made; made empty now, removed with the encoder.
    std::filesystem::path scratchFile(const std::string& suffix);

private:
    bool fail(const std::string& problem);
    bool endFrames();
    void removeScratch();

    std::filesystem::path video_;
    std::filesystem::path encoded_;  // the H.264 stream before the sound joins it
    std::vector<std::filesystem::path> scratch_;
    pid_t encoder_ = -1;
    int frames_ = -1;  // the pipe into the encoder
    std::size_t frameBytes_ = 0;
    std::vector<std::uint8_t> planes_;  // the frame being sent, reused
};

}  // namespace kelmar
