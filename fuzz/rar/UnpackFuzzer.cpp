// Feeds the decompressors directly, so that mutations reach them without
// having to keep archive checksums intact. Input: a control byte (bit 0:
// RAR 1.5 or 2.0; bit 1: a second, solid part follows), two bytes of output
// size per part, then the packed bytes, split in the middle for two parts.

#include "io/rar/PackedInput.h"
#include "io/rar/RarUnpacker.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

std::size_t feed(const std::uint8_t*& data, std::size_t& left, std::uint8_t* out, std::size_t capacity) {
    const std::size_t n = std::min(left, capacity);
    std::memcpy(out, data, n);
    data += n;
    left -= n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    const std::uint32_t version = (data[0] & 1) ? 20 : 15;
    const int parts = (data[0] & 2) ? 2 : 1;
    const std::uint64_t sizes[2] = {std::uint64_t(data[1]) << 8 | data[2], std::uint64_t(data[3]) << 8 | data[4]};
    data += 5;
    size -= 5;
    const std::size_t split = parts == 2 ? size / 2 : size;
    const std::size_t lengths[2] = {split, size - split};

    kelmar::RarUnpacker unpacker;
    const kelmar::ByteSink discard = [](const std::uint8_t*, std::size_t) { return true; };
    for (int part = 0; part < parts; ++part) {
        const std::uint8_t* cursor = data;
        std::size_t left = lengths[part];
        kelmar::PackedInput input([&](std::uint8_t* out, std::size_t capacity) { return feed(cursor, left, out, capacity); });
        unpacker.unpack(version, part > 0, input, sizes[part], discard);
        data += lengths[part];
    }
    return 0;
}
