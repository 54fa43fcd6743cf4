#pragma once
// A bounds-checked cursor over big-endian IFF data, as LightWave object files
// are written. Reading past the end never touches memory outside the block:
// it yields zeros and sets overrun(), so a truncated file reads as short data
// rather than as whatever follows it in memory.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/LoadProblems.h"

namespace kelmar {

// The four characters of an IFF identifier as one big-endian number.
constexpr std::uint32_t iffId(std::string_view text) {
    return (std::uint32_t(std::uint8_t(text[0])) << 24) | (std::uint32_t(std::uint8_t(text[1])) << 16) |
           (std::uint32_t(std::uint8_t(text[2])) << 8) | std::uint32_t(std::uint8_t(text[3]));
}

class IffReader {
public:
    IffReader() = default;
    IffReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::size_t position() const { return pos_; }
    std::size_t size() const { return size_; }
    std::size_t remaining() const { return size_ - pos_; }
    bool atEnd() const { return pos_ >= size_; }
    bool overrun() const { return overrun_; }

    // Moves to `position`, or to the end when it lies beyond.
    void seek(std::size_t position);
    void skip(std::size_t count) { seek(pos_ + (count < remaining() ? count : remaining())); }

    std::uint8_t u1();
    std::uint16_t u2();
    std::uint32_t u4();
    std::int16_t i2() { return static_cast<std::int16_t>(u2()); }
    std::uint32_t id4() { return u4(); }
    float f4();
    std::array<float, 3> vec12();
    // A point, polygon or clip index: two bytes, or four when the first is
    // 0xFF, of which the low 24 bits count.
    std::uint32_t vx();
    // A NUL-terminated string followed by a pad byte when needed to keep the
    // total length even. An unterminated string ends at the end of the data.
    std::string s0();

    // A reader over the next `length` bytes, cut at the end of this one; this
    // reader moves past them. `truncated` tells whether the cut happened.
    IffReader take(std::size_t length, bool* truncated = nullptr);

private:
    bool available(std::size_t count);

    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t pos_ = 0;
    bool overrun_ = false;
};

// Reads "FORM", its length and the form type. False when the data is not a
// FORM of `type`; `truncated` tells whether the data ends before the length
// the header gives.
bool readFormHeader(IffReader& file, std::uint32_t type, bool* truncated);

// readFormHeader for a LightWave object of form `type` ("LWOB", "LWO2"), with
// what is wrong noted: false for data of any other form; a file shorter than
// its header says is noted and read as far as it goes.
bool openObjectForm(IffReader& file, std::string_view type, LoadProblems& problems, bool* truncated);

// Calls handle(id, body) for each top-level chunk (an ID4 and a U4 length)
// until the end of `file`. No pad byte is skipped after an odd length. Returns
// false when a chunk claimed more bytes than were left.
template <class Handler>
bool forEachChunk(IffReader& file, Handler&& handle) {
    bool whole = true;
    while (file.remaining() >= 8) {
        const std::uint32_t id = file.id4();
        const std::uint32_t length = file.u4();
        bool cut = false;
        IffReader body = file.take(length, &cut);
        if (cut) whole = false;
        handle(id, body);
    }
    return whole;
}

// Calls handle(id, body) for each sub-chunk (an ID4 and a U2 length) until
// the end of `r`; the next sub-chunk starts `length` bytes after the length
// field, whatever the handler read. Returns false when the last one claimed
// more bytes than were left (its body is then cut short).
template <class Handler>
bool forEachSubChunk(IffReader& r, Handler&& handle) {
    bool whole = true;
    while (r.remaining() >= 6) {
        const std::uint32_t id = r.id4();
        const std::uint16_t length = r.u2();
        bool cut = false;
        IffReader body = r.take(length, &cut);
        if (cut) whole = false;
        handle(id, body);
    }
    return whole;
}

}  // namespace kelmar
