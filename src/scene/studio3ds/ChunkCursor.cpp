/*
 * Implements the bounded reads of ChunkCursor. Every fixed-size read goes through take, which
 * checks the count against the bytes left before it moves the position, so a read that does not
 * fit leaves both the output and the position as they were and only sets the short flag.
 * Multi-byte values are built byte by byte as little-endian, whatever the host's byte order, and a
 * float is the raw bits of a u32. nextChunk cuts a child cursor over one chunk's data from the
 * shared buffer and moves the parent past that chunk.
 */
#include "scene/studio3ds/ChunkCursor.h"

#include <cstring>

namespace kelmar {

bool ChunkCursor::take(std::size_t count, const std::uint8_t*& bytes) {
    // Comparing against remaining() instead of adding count to at_ means even a count near
    // SIZE_MAX cannot wrap past the end.
    if (count > remaining()) {
        short_ = true;
        return false;
    }
    bytes = data_ + at_;
    at_ += count;
    return true;
}

bool ChunkCursor::u8(std::uint8_t& out) {
    const std::uint8_t* b = nullptr;
    if (!take(1, b)) return false;
    out = b[0];
    return true;
}

bool ChunkCursor::u16(std::uint16_t& out) {
    const std::uint8_t* b = nullptr;
    if (!take(2, b)) return false;
    // The first byte is the low one: bytes 0x34 0x12 give 0x1234.
    out = static_cast<std::uint16_t>(b[0] | b[1] << 8);
    return true;
}

bool ChunkCursor::u32(std::uint32_t& out) {
    const std::uint8_t* b = nullptr;
    if (!take(4, b)) return false;
    out = static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
          static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    return true;
}

bool ChunkCursor::f32(float& out) {
    std::uint32_t bits = 0;
    if (!u32(bits)) return false;
    std::memcpy(&out, &bits, sizeof out);
    return true;
}

bool ChunkCursor::vec3(Vec3& out) {
    // Checked for all 12 bytes up front, so the vector is read whole or not at all; with 8 bytes
    // left, x and y are not filled in.
    if (remaining() < 12) {
        short_ = true;
        return false;
    }
    f32(out.x);
    f32(out.y);
    f32(out.z);
    return true;
}

bool ChunkCursor::string(std::string& out) {
    if (remaining() == 0) {
        out.clear();
        short_ = true;
        return false;
    }
    const std::uint8_t* start = data_ + at_;
    // The search stops at the range's end, so a terminator in a later chunk is never found.
    const void* nul = std::memchr(start, 0, remaining());
    if (!nul) {
        out.assign(reinterpret_cast<const char*>(start), remaining());
        at_ = end_;
        short_ = true;
        return false;
    }
    const std::size_t length = static_cast<const std::uint8_t*>(nul) - start;
    out.assign(reinterpret_cast<const char*>(start), length);
    // The +1 steps over the terminator, which is not copied into out.
    at_ += length + 1;
    return true;
}

bool ChunkCursor::holds(std::size_t count) {
    if (count <= remaining()) return true;
    short_ = true;
    return false;
}

bool ChunkCursor::skip(std::size_t count) {
    const std::uint8_t* b = nullptr;
    return take(count, b);
}

ChunkStatus ChunkCursor::nextChunk(Chunk& chunk) {
    if (remaining() == 0) return ChunkStatus::End;
    const std::size_t start = at_;
    // The range is used up here, as with a bad length, so the caller's loop ends instead of
    // retrying the same bytes.
    if (remaining() < 6) {
        at_ = end_;
        return ChunkStatus::CutHeader;
    }
    u16(chunk.id);
    u32(chunk.length);
    // The length counts from the header's start, so 6 is an empty chunk; with start at 10 and end_
    // at 30, only lengths 6 to 20 are accepted.
    if (chunk.length < 6 || chunk.length > end_ - start) {
        at_ = end_;
        return ChunkStatus::BadLength;
    }
    // The child range shares the buffer and covers just the data after the 6-byte header.
    chunk.data = ChunkCursor(data_, start + 6, start + chunk.length);
    at_ = start + chunk.length;
    return ChunkStatus::Read;
}

}  // namespace kelmar
