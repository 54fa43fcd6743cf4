#pragma once
// The sliding window and match history shared by the RAR 1.5 and 2.0
// decoders (a solid archive may continue one with the other), and the
// hand-over of finished bytes to the entry's sink.

#include "io/rar/ByteSink.h"

#include <cstdint>
#include <vector>

namespace kelmar {

class LzHistory {
public:
    // The largest RAR 2.0 match distance: a match that far back reads the
    // slot about to be overwritten, which still holds that byte.
    static constexpr std::uint32_t kWindowSize = 0x100000;
    static constexpr std::uint32_t kWindowMask = kWindowSize - 1;

    LzHistory() : window_(kWindowSize + kMargin, 0) {}

    // Forgets the match history; the window keeps its bytes (RAR behaves so).
    void resetMatches() {
        for (auto& d : oldDistance) d = 0;
        oldDistancePtr = 0;
        lastDistance = lastLength = 0;
        unpPtr = wrPtr = 0;
    }

    // Starts an entry of `size` bytes going to sink.
    void beginEntry(std::uint64_t size, const ByteSink* sink) {
        left = static_cast<std::int64_t>(size);
        outputLeft_ = size;
        sink_ = sink;
        sinkFailed_ = false;
    }

    void putByte(std::uint8_t b) {
        window_[unpPtr] = b;
        unpPtr = (unpPtr + 1) & kWindowMask;
        --left;
    }

    void copy(std::uint32_t length, std::uint32_t distance) {
        left -= length;
        std::uint32_t src = unpPtr - distance;
        if (src < kWindowSize - kMargin && unpPtr < kWindowSize - kMargin && length < kMargin) {
            std::uint8_t* out = window_.data() + unpPtr;
            const std::uint8_t* in = window_.data() + src;
            unpPtr += length;
            // Byte by byte: source and destination overlap when distance < length.
            while (length--) *out++ = *in++;
            return;
        }
        while (length--) {
            window_[unpPtr] = window_[src & kWindowMask];
            ++src;
            unpPtr = (unpPtr + 1) & kWindowMask;
        }
    }

    // Hands over what was decoded since the last flush (at most what the
    // entry still needs) when a lot is pending, or always when `force`.
    bool flush(bool force) {
        const std::uint32_t pending = (unpPtr - wrPtr) & kWindowMask;
        if (!force && pending < kFlushThreshold) return !sinkFailed_;
        if (wrPtr + pending > kWindowSize) {
            deliver(window_.data() + wrPtr, kWindowSize - wrPtr);
            deliver(window_.data(), unpPtr);
        } else {
            deliver(window_.data() + wrPtr, pending);
        }
        wrPtr = unpPtr;
        return !sinkFailed_;
    }

    bool sinkFailed() const { return sinkFailed_; }
    // True when every byte of the entry has been handed over.
    bool entryComplete() const { return outputLeft_ == 0; }

    std::uint32_t unpPtr = 0;
    std::uint32_t wrPtr = 0;
    std::int64_t left = 0;  // bytes the decoder still has to produce
    std::uint32_t oldDistance[4] = {};
    std::uint32_t oldDistancePtr = 0;
    std::uint32_t lastDistance = 0;
    std::uint32_t lastLength = 0;

private:
    static constexpr std::uint32_t kMargin = 512;
    static constexpr std::uint32_t kFlushThreshold = 0x40000;  // well below the window size

    void deliver(const std::uint8_t* data, std::uint64_t size) {
        if (size > outputLeft_) size = outputLeft_;  // a final match may run past the end
        if (size == 0 || sinkFailed_) return;
        outputLeft_ -= size;
        if (sink_ && !(*sink_)(data, static_cast<std::size_t>(size))) sinkFailed_ = true;
    }

    std::vector<std::uint8_t> window_;
    std::uint64_t outputLeft_ = 0;
    const ByteSink* sink_ = nullptr;
    bool sinkFailed_ = false;
};

}  // namespace kelmar
