#pragma once
// Captured frames as frame_000000.png, frame_000001.png, ... in a folder:
// encoded on worker threads while the next frames render, written in
// order, so the folder always holds an unbroken run from the first frame.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <future>
#include <vector>

#include "gfx/image/PixelBlock.h"

namespace kelmar {

class FrameFolder {
public:
    explicit FrameFolder(std::filesystem::path directory);
    // Waits for the frames still being encoded; writes none of them.
    ~FrameFolder();
    FrameFolder(const FrameFolder&) = delete;
    FrameFolder& operator=(const FrameFolder&) = delete;

    // A picture to draw the next frame into: one whose frame has been
    // written, so its black bars are already in place, or an empty one.
    PixelBlock spareFrame();
    // Queues the next frame. Blocks while enough frames are being encoded
    // to keep every core busy. False once a frame could not be written
    // (the message names the file).
    bool add(PixelBlock frame);
    // Writes every queued frame; false when one could not be written.
    bool finish();

private:
    struct Encoded {
        std::vector<std::uint8_t> png;
        PixelBlock frame;  // given back for reuse
    };
    bool writeOldest();

    std::filesystem::path directory_;
    std::size_t maxPending_;
    long written_ = 0;
    std::deque<std::future<Encoded>> pending_;
    std::vector<PixelBlock> spare_;
};

// "frame_000042.png" for frame 42.
std::string frameFileName(long index);

// The frame files (named as frameFileName names them) that `directory`
// holds, in no particular order; none when it holds none or cannot be read.
std::vector<std::filesystem::path> framesIn(const std::filesystem::path& directory);

}  // namespace kelmar
