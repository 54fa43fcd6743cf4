/*
 * Serves reads and writes from one fixed block, owned or borrowed. seek keeps position_ between 0
 * and size_, and read and write also call it to advance. Writes land in the block itself, so a
 * borrowed block's bytes change for its owner too.
 */
#include "io/MemoryStream.h"

#include <algorithm>
#include <cstring>

namespace kelmar {

MemoryStream::~MemoryStream() { freeBlock(); }

bool MemoryStream::attachBlock(std::uint8_t* data, std::uint32_t size) { return attach(data, size, false); }

bool MemoryStream::attachBlock(HeapBlock data, std::uint32_t size) {
    // On failure, data still holds the block and frees it when it goes out of scope; the stream
    // takes the block only after success.
    if (!attach(data.get(), size, true)) return false;
    data.release();  // now owned by the stream
    return true;
}

bool MemoryStream::attach(std::uint8_t* data, std::uint32_t size, bool owned) {
    // The old block is let go first, so even a refused attach leaves the stream empty.
    freeBlock();
    if (!data || size == 0) return false;
    data_ = data;
    size_ = size;
    owned_ = owned;
    position_ = 0;
    return true;
}

void MemoryStream::freeBlock() {
    if (owned_) delete[] data_;
    owned_ = false;
    data_ = nullptr;
    size_ = 0;
    position_ = 0;
}

std::int32_t MemoryStream::size() { return data_ ? static_cast<std::int32_t>(size_) : -1; }

bool MemoryStream::atEnd() {
    // An empty stream is at its end: a read loop on it must stop.
    return !data_ || position_ >= size_;
}

std::int32_t MemoryStream::tell() { return static_cast<std::int32_t>(position_); }

std::uint32_t MemoryStream::clampedCount(std::uint32_t count) const {
    // Never negative, because seek keeps position_ at most size_.
    return std::min<std::uint64_t>(count, size_ - position_);
}

std::int32_t MemoryStream::read(void* buffer, std::uint32_t count) {
    if (!data_) return -1;
    count = clampedCount(count);
    if (count == 0) return 0;
    std::memcpy(buffer, data_ + position_, count);
    seek(static_cast<std::int32_t>(count), SeekCurrent);
    return static_cast<std::int32_t>(count);
}

std::int32_t MemoryStream::write(const void* buffer, std::uint32_t count) {
    if (!data_) return -1;
    count = clampedCount(count);
    if (count == 0) return 0;
    std::memcpy(data_ + position_, buffer, count);
    seek(static_cast<std::int32_t>(count), SeekCurrent);
    return static_cast<std::int32_t>(count);
}

std::int32_t MemoryStream::seek(std::int32_t offset, std::int32_t origin) {
    // Unsigned arithmetic on purpose: a target before the start wraps to a
    // huge value and is clamped to the end.
    const auto delta = static_cast<std::uint32_t>(offset);
    switch (origin) {
    case SeekBegin: position_ = std::min(delta, size_); break;
    // Moving back works through wraparound: from position 10, offset -4 adds 4294967292, which
    // wraps to 6.
    case SeekCurrent: position_ = std::min(position_ + delta, size_); break;
    case SeekEnd: {
        const std::uint32_t target = size_ + delta;
        // With size 100, offset -30 gives 70, and offset 5 gives 105, which is clamped to 100.
        position_ = target <= size_ ? target : size_;
        break;
    }
    default: break;
    }
    return tell();
}

HeapBlock MemoryStream::loadAll(std::uint32_t& outSize) {
    // The copy leaves the position where it was, and outSize is left untouched when null is
    // returned.
    if (!data_ || size_ == 0) return nullptr;
    HeapBlock copy(new std::uint8_t[size_]);
    std::memcpy(copy.get(), data_, size_);
    outSize = size_;
    return copy;
}

}  // namespace kelmar
