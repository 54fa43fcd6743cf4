#pragma once
// Reading the little-endian values of a 3D Studio file inside one chunk's
// byte range. Nothing is ever read past the range: a read that does not fit
// fails, leaves its output alone and marks the cursor as short, so a chunk
// handler reads all its fields and then asks once whether they were there.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/math/Vector.h"

namespace kelmar {

struct Chunk;

// What the walk over a range found next.
enum class ChunkStatus {
    End,        // the range is used up
    Read,       // a chunk that lies inside the range
    CutHeader,  // fewer bytes left than a header needs
    BadLength,  // a length below the header's 6 bytes or beyond the range
};

class ChunkCursor {
public:
    ChunkCursor() = default;
    ChunkCursor(const std::uint8_t* data, std::size_t begin, std::size_t end)
        : data_(data), at_(begin), end_(end) {}

    std::size_t remaining() const { return end_ - at_; }
    // True once a read did not fit.
    bool shortOfData() const { return short_; }

    bool u8(std::uint8_t& out);
    bool u16(std::uint16_t& out);
    bool u32(std::uint32_t& out);
    bool f32(float& out);
    bool vec3(Vec3& out);
    // A NUL-terminated string. Without a terminator in the range it takes
    // the rest of the range and reports false.
    bool string(std::string& out);
    bool skip(std::size_t count);
    // True when `count` more bytes are there; otherwise marks the cursor
    // short. Checks an array's size before it is allocated.
    bool holds(std::size_t count);

    // The range from here to the end, for reading sub-chunks.
    ChunkCursor rest() const { return ChunkCursor(data_, at_, end_); }

    // Reads the header of the next chunk of this range and moves past the
    // chunk. Anything but Read leaves the range used up.
    ChunkStatus nextChunk(Chunk& chunk);

private:
    bool take(std::size_t count, const std::uint8_t*& bytes);

    const std::uint8_t* data_ = nullptr;
    std::size_t at_ = 0;
    std::size_t end_ = 0;
    bool short_ = false;
};

// One chunk: its ID and a cursor over its data (the bytes after the 6-byte
// header).
struct Chunk {
    std::uint16_t id = 0;
    std::uint32_t length = 0;  // as stored, header included
    ChunkCursor data;
};

}  // namespace kelmar
