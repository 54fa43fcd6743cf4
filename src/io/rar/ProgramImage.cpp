#include "io/rar/ProgramImage.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kelmar {

namespace {

// Little-endian fields of either ELF class (only little-endian programs run
// here; a big-endian file reads as "not a program" and is searched whole).
struct ElfReader {
    const ByteSource& source;
    bool wide;  // 64-bit class

    bool read(std::uint64_t offset, std::size_t size, std::uint64_t& value) const {
        std::array<std::uint8_t, 8> bytes{};
        if (!source.readAt(offset, bytes.data(), size)) return false;
        value = 0;
        for (std::size_t i = size; i-- > 0;) value = (value << 8) | bytes[i];
        return true;
    }
    // An address-sized field (offsets and sizes): 8 bytes wide, else 4.
    bool address(std::uint64_t offset, std::uint64_t& value) const { return read(offset, wide ? 8 : 4, value); }
};

constexpr std::uint32_t kNoBits = 8;  // a section that takes no room in the file

}  // namespace

std::uint64_t programImageEnd(const ByteSource& source) {
    std::array<std::uint8_t, 6> ident{};
    if (!source.readAt(0, ident.data(), ident.size()) || std::memcmp(ident.data(), "\x7f" "ELF", 4) != 0 ||
        (ident[4] != 1 && ident[4] != 2) || ident[5] != 1)
        return 0;
    const ElfReader elf{source, ident[4] == 2};
    const std::uint64_t size = source.size();
    std::uint64_t phoff = 0, shoff = 0, phentsize = 0, phnum = 0, shentsize = 0, shnum = 0;
    const std::uint64_t tables = elf.wide ? 0x20 : 0x1c;  // e_phoff, then e_shoff
    const std::uint64_t counts = elf.wide ? 0x36 : 0x2a;  // e_phentsize, e_phnum, e_shentsize, e_shnum
    if (!elf.address(tables, phoff) || !elf.address(tables + (elf.wide ? 8 : 4), shoff) ||
        !elf.read(counts, 2, phentsize) || !elf.read(counts + 2, 2, phnum) || !elf.read(counts + 4, 2, shentsize) ||
        !elf.read(counts + 6, 2, shnum))
        return 0;
    std::uint64_t end = elf.wide ? 64 : 52;
    // Each table's own room, then every part it places in the file.
    const auto extend = [&](std::uint64_t offset, std::uint64_t length) {
        if (offset > size || length > size - offset) return false;
        end = std::max(end, offset + length);
        return true;
    };
    if (!extend(phoff, phentsize * phnum) || !extend(shoff, shentsize * shnum)) return 0;
    for (std::uint64_t i = 0; i < phnum; ++i) {
        const std::uint64_t entry = phoff + i * phentsize;
        std::uint64_t offset = 0, fileSize = 0;
        if (!elf.address(entry + (elf.wide ? 8 : 4), offset) || !elf.address(entry + (elf.wide ? 32 : 16), fileSize) ||
            !extend(offset, fileSize))
            return 0;
    }
    for (std::uint64_t i = 0; i < shnum; ++i) {
        const std::uint64_t entry = shoff + i * shentsize;
        std::uint64_t type = 0, offset = 0, sectionSize = 0;
        if (!elf.read(entry + 4, 4, type) || !elf.address(entry + (elf.wide ? 24 : 16), offset) ||
            !elf.address(entry + (elf.wide ? 32 : 20), sectionSize))
            return 0;
        if (type != kNoBits && !extend(offset, sectionSize)) return 0;
    }
    return end;
}

}  // namespace kelmar
