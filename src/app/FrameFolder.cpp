/*
 * Writes captured frames as numbered PNGs in capture order while encoding them in parallel: add
 * starts a std::async task per frame, pending_ holds the futures in queue order, and writeOldest
 * takes the front one, writes it under index written_, and moves its pixels to spare_ for
 * spareFrame to hand out again.
 */
#include "app/FrameFolder.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <thread>

#include "gfx/image/PngWriter.h"

namespace kelmar {

std::string frameFileName(long index) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06ld.png", index);
    return name;
}

std::vector<std::filesystem::path> framesIn(const std::filesystem::path& directory) {
    std::vector<std::filesystem::path> frames;
    std::error_code ec;
    // A read error ends the scan and returns what was found so far.
    for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::string prefix = "frame_", suffix = ".png";
        // Needs "frame_", at least six characters, then ".png", with only digits between, so
        // frame_1234567.png counts but frame_00001.png does not.
        if (name.size() < prefix.size() + 6 + suffix.size() || name.rfind(prefix, 0) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const auto digits = name.begin() + static_cast<std::ptrdiff_t>(prefix.size());
        const auto digitsEnd = name.end() - static_cast<std::ptrdiff_t>(suffix.size());
        if (std::all_of(digits, digitsEnd, [](unsigned char c) { return std::isdigit(c) != 0; }) &&
            it->is_regular_file(ec))
            frames.push_back(it->path());
    }
    return frames;
}

FrameFolder::FrameFolder(std::filesystem::path directory)
    : directory_(std::move(directory)), maxPending_(std::max(2u, std::thread::hardware_concurrency())) {}

FrameFolder::~FrameFolder() {
    for (auto& job : pending_) job.wait();
}

PixelBlock FrameFolder::spareFrame() {
    if (spare_.empty()) return {};
    PixelBlock frame = std::move(spare_.back());
    spare_.pop_back();
    return frame;
}

bool FrameFolder::add(PixelBlock frame) {
    // Waiting on the oldest frame keeps at most maxPending_ encodes in flight.
    while (pending_.size() >= maxPending_)
        if (!writeOldest()) return false;
    pending_.push_back(std::async(std::launch::async, [frame = std::move(frame)]() mutable {
        Encoded out{encodePng(frame), std::move(frame)};
        return out;
    }));
    return true;
}

bool FrameFolder::finish() {
    while (!pending_.empty())
        if (!writeOldest()) return false;
    return true;
}

bool FrameFolder::writeOldest() {
    Encoded done = pending_.front().get();
    pending_.pop_front();
    const std::filesystem::path file = directory_ / frameFileName(written_);
    // An empty PNG means the encode failed; written_ stays put, so no later frame can leave a gap
    // in the numbering.
    if (done.png.empty() || !writeWholeFile(file, done.png)) {
        std::fprintf(stderr, "kelmar: %s: cannot write the frame\n", file.c_str());
        return false;
    }
    ++written_;
    spare_.push_back(std::move(done.frame));
    return true;
}

}  // namespace kelmar
