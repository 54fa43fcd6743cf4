/*
 * Implements the IffReader cursor. Every read goes through available(), which either confirms the
 * bytes exist or moves the cursor to the end and sets overrun, so a failed read yields 0 and every
 * later read fails too. Multi-byte values are built with the most significant byte first, and
 * floats reuse u4's bits. take hands out sub-readers bounded to a chunk body. readFormHeader and
 * openObjectForm check the FORM header at a file's start.
 */
#include "scene/lightwave/IffReader.h"

#include <cstring>

namespace kelmar {

void IffReader::seek(std::size_t position) {
    pos_ = position < size_ ? position : size_;
}

bool IffReader::available(std::size_t count) {
    if (remaining() >= count) return true;
    // With 3 bytes left, u4 returns 0 and ends the data rather than reading a partial value.
    pos_ = size_;
    overrun_ = true;
    return false;
}

std::uint8_t IffReader::u1() {
    if (!available(1)) return 0;
    return data_[pos_++];
}

std::uint16_t IffReader::u2() {
    if (!available(2)) return 0;
    const std::uint16_t v = static_cast<std::uint16_t>((data_[pos_] << 8) | data_[pos_ + 1]);
    pos_ += 2;
    return v;
}

std::uint32_t IffReader::u4() {
    if (!available(4)) return 0;
    const std::uint32_t v = (std::uint32_t(data_[pos_]) << 24) | (std::uint32_t(data_[pos_ + 1]) << 16) |
                            (std::uint32_t(data_[pos_ + 2]) << 8) | std::uint32_t(data_[pos_ + 3]);
    pos_ += 4;
    return v;
}

float IffReader::f4() {
    const std::uint32_t bits = u4();
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

std::array<float, 3> IffReader::vec12() {
    const float x = f4();
    const float y = f4();
    // The three f4 calls run in file order: x, y, then z.
    return {x, y, f4()};
}

std::uint32_t IffReader::vx() {
    // The first byte is looked at without being taken: FF 01 02 03 yields 0x010203.
    if (!atEnd() && data_[pos_] == 0xFF) return u4() & 0x00FFFFFFu;
    return u2();
}

std::string IffReader::s0() {
    if (atEnd()) return {};
    const std::size_t start = pos_;
    const void* nul = std::memchr(data_ + start, 0, remaining());
    if (!nul) {
        pos_ = size_;
        return std::string(reinterpret_cast<const char*>(data_ + start), size_ - start);
    }
    const std::size_t length = static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - (data_ + start));
    // Characters plus NUL, rounded up to an even count.
    seek(start + ((length + 2) & ~std::size_t{1}));
    return std::string(reinterpret_cast<const char*>(data_ + start), length);
}

IffReader IffReader::take(std::size_t length, bool* truncated) {
    const bool cut = length > remaining();
    if (truncated) *truncated = cut;
    const std::size_t n = cut ? remaining() : length;
    IffReader sub(data_ + pos_, n);
    pos_ += n;
    return sub;
}

bool readFormHeader(IffReader& file, std::uint32_t type, bool* truncated) {
    const std::uint32_t form = file.id4();
    const std::uint32_t length = file.u4();
    const std::uint32_t actualType = file.id4();
    *truncated = std::size_t{length} > file.size() - 8;
    // The overrun check rejects data too short for the 12-byte header.
    return form == iffId("FORM") && actualType == type && !file.overrun();
}

bool openObjectForm(IffReader& file, std::string_view type, LoadProblems& problems, bool* truncated) {
    if (!readFormHeader(file, iffId(type), truncated)) {
        problems.note("not a LightWave object (" + std::string(type) + ")");
        return false;
    }
    // Truncation is only noted; the caller still reads as far as the data goes.
    if (*truncated) problems.note("file is shorter than its header says (truncated)");
    return true;
}

}  // namespace kelmar
