// Headers of RAR 1.5-4.x archives. Every block starts with a 16-bit header
// CRC, a type byte, 16-bit flags and a 16-bit header size; blocks with flag
// 0x8000 are followed by as many data bytes as the 32-bit field after that
// says. File headers carry the entry fields and precede the packed data.

#include "io/rar/Crc32.h"
#include "io/rar/RarListing.h"
#include "io/rar/RarNames.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace kelmar {

namespace {

constexpr std::uint8_t kMarker15[] = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x00};
constexpr std::size_t kBlockHeadSize = 7;
constexpr std::size_t kMainHeadSize = 13;
constexpr std::size_t kFileHeadSize = 32;

constexpr std::uint8_t kTypeMain = 0x73;
constexpr std::uint8_t kTypeFile = 0x74;
constexpr std::uint8_t kTypeService = 0x7A;  // newer sub-blocks (comments, recovery data)
constexpr std::uint8_t kTypeEnd = 0x7B;

constexpr std::uint16_t kMainComment = 0x0002;  // old-style comment inside the main header
constexpr std::uint16_t kMainSolid = 0x0008;
constexpr std::uint16_t kMainEncryptedHeaders = 0x0080;

constexpr std::uint16_t kFileComment = 0x0008;
constexpr std::uint16_t kFileSolid = 0x0010;
constexpr std::uint16_t kFilePassword = 0x0004;
constexpr std::uint16_t kFileWindowMask = 0x00E0;
constexpr std::uint16_t kFileDirectory = 0x00E0;
constexpr std::uint16_t kFileLarge = 0x0100;
constexpr std::uint16_t kFileUnicode = 0x0200;
constexpr std::uint16_t kFileSalt = 0x0400;
constexpr std::uint16_t kFileExtTime = 0x1000;
constexpr std::uint16_t kLongBlock = 0x8000;

constexpr std::uint32_t kDosAttributeDirectory = 0x10;

std::uint16_t get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t get32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

// A header's checksum: the low half of the CRC-32 of its bytes after the
// checksum field, up to `end`.
bool checksumHolds(const std::vector<std::uint8_t>& header, std::size_t end) {
    return end >= 2 && end <= header.size() && (crc32(header.data() + 2, end - 2) & 0xFFFF) == get16(header.data());
}

bool readHeader(const ByteSource& source, std::uint64_t offset, std::vector<std::uint8_t>& header) {
    std::uint8_t head[kBlockHeadSize];
    if (!source.readAt(offset, head, sizeof head)) return false;
    const std::uint16_t size = get16(head + 5);
    if (size < kBlockHeadSize) return false;
    header.resize(size);
    return source.readAt(offset, header.data(), size);
}

// Host systems whose attributes are MS-DOS bits.
bool dosAttributes(std::uint8_t host) { return host <= 2; }

// Walks the fields after the name: salt and extended times. Returns where
// they end (what a header's checksum covers when an old-style comment is
// embedded after them) and the modification time's precision beyond MS-DOS
// time, in 100 ns units.
std::size_t readTrailingFields(const std::vector<std::uint8_t>& h, std::size_t nameEnd, std::uint16_t flags,
                               std::uint32_t& timeExtra) {
    timeExtra = 0;
    std::size_t end = nameEnd;
    if (flags & kFileSalt) end += 8;
    if ((flags & kFileExtTime) && end + 2 <= h.size()) {
        const std::uint16_t timeFlags = get16(h.data() + end);
        end += 2;
        // Modification, creation, access and archive times: 4 bits each, the
        // first without its own MS-DOS time.
        for (int i = 0; i < 4; ++i) {
            const std::uint32_t mode = timeFlags >> ((3 - i) * 4);
            if (!(mode & 8)) continue;
            if (i != 0) end += 4;
            const std::uint32_t count = mode & 3;
            if (i == 0 && end + count <= h.size()) {
                std::uint32_t fraction = 0;
                for (std::uint32_t j = 0; j < count; ++j) fraction |= std::uint32_t(h[end + j]) << ((j + 3 - count) * 8);
                timeExtra = ((mode & 4) ? 10000000u : 0u) + fraction;
            }
            end += count;
        }
    }
    return end;
}

}  // namespace

bool markerAt(const ByteSource& source, std::uint64_t offset) {
    std::uint8_t marker[6];
    return source.readAt(offset, marker, sizeof marker) && std::memcmp(marker, kMarker15, sizeof marker) == 0;
}

RarFormat archiveFormatAt(const ByteSource& source, std::uint64_t offset) {
    std::uint8_t marker[8];
    if (!source.readAt(offset, marker, 7)) return RarFormat::None;
    if (std::memcmp(marker, kMarker15, 6) != 0) return RarFormat::None;
    if (marker[6] == 0x00) {
        std::vector<std::uint8_t> main;
        if (!readHeader(source, offset + sizeof kMarker15, main) || main.size() < kMainHeadSize) return RarFormat::None;
        if (main[2] != kTypeMain) return RarFormat::None;
        const bool comment = (get16(main.data() + 3) & kMainComment) != 0;
        return checksumHolds(main, main.size()) || (comment && checksumHolds(main, kMainHeadSize)) ? RarFormat::Rar15
                                                                                                  : RarFormat::None;
    }
    if (marker[6] == 0x01 && source.readAt(offset + 7, marker + 7, 1) && marker[7] == 0x00) {
        RarListing probe = readRar50Listing(source, offset);
        return probe.format;
    }
    return RarFormat::None;
}

namespace {

// A file or service block at `pos` whose header is `h`: its data size, and
// for a file block its entry added to `listing`. False, with the listing's
// problem set, when the header is damaged.
bool readFileBlock(const std::vector<std::uint8_t>& h, std::uint8_t type, std::uint16_t flags, std::uint64_t pos,
                   RarListing& listing, bool& anyFileBefore, std::uint64_t& dataSize) {
    const std::size_t fixedEnd = kFileHeadSize + ((flags & kFileLarge) ? 8 : 0);
    const std::size_t nameSize = h.size() >= kFileHeadSize ? get16(h.data() + 26) : 0;
    if (h.size() < fixedEnd + nameSize) {
        listing.problem = "damaged file header at offset " + std::to_string(pos);
        return false;
    }
    std::uint32_t timeExtra = 0;
    const std::size_t fieldsEnd = readTrailingFields(h, fixedEnd + nameSize, flags, timeExtra);
    if (!checksumHolds(h, h.size()) && !((flags & kFileComment) && checksumHolds(h, fieldsEnd))) {
        listing.problem = "file header at offset " + std::to_string(pos) + " fails its checksum";
        return false;
    }
    std::uint64_t highPacked = 0, highUnpacked = 0;
    if (flags & kFileLarge) {
        highPacked = get32(h.data() + 32);
        highUnpacked = get32(h.data() + 36);
    }
    dataSize = get32(h.data() + 7) | (highPacked << 32);
    if (type == kTypeFile) {
        RarEntry entry;
        ArchiveEntryInfo& e = entry.info;
        const char* nameField = reinterpret_cast<const char*>(h.data() + fixedEnd);
        e.name = decodeRarName(std::string_view(nameField, nameSize), (flags & kFileUnicode) != 0);
        e.nameLength = static_cast<std::uint16_t>(nameSize);
        e.packedSize = dataSize;
        e.unpackedSize = get32(h.data() + 11) | (highUnpacked << 32);
        e.hostSystem = h[15];
        e.fileChecksum = get32(h.data() + 16);
        e.fileTime = get32(h.data() + 20);
        e.fileTimeExtra = timeExtra;
        e.unpackVersion = h[24];
        e.method = h[25];
        e.attributes = get32(h.data() + 28);
        e.headerFlags = flags;
        e.encrypted = (flags & kFilePassword) != 0;
        e.directory = (flags & kFileWindowMask) == kFileDirectory ||
                      ((e.attributes & kDosAttributeDirectory) &&
                       (dosAttributes(e.hostSystem) || e.unpackVersion < 20));
        // RAR 1.5 marks solid archives only in the main header.
        e.solid = e.unpackVersion <= 15 ? listing.solid && anyFileBefore : (flags & kFileSolid) != 0;
        if (!e.directory) anyFileBefore = true;
        entry.dataOffset = pos + h.size();
        listing.entries.push_back(std::move(entry));
    }
    return true;
}

}  // namespace

RarListing readRar15Listing(const ByteSource& source, std::uint64_t offset) {
    RarListing listing;
    listing.archiveOffset = offset;
    std::vector<std::uint8_t> h;
    const std::uint64_t mainOffset = offset + sizeof kMarker15;
    if (!readHeader(source, mainOffset, h) || h.size() < kMainHeadSize || h[2] != kTypeMain) {
        listing.problem = "damaged archive header";
        return listing;
    }
    listing.format = RarFormat::Rar15;
    const std::uint16_t mainFlags = get16(h.data() + 3);
    listing.solid = (mainFlags & kMainSolid) != 0;
    if (mainFlags & kMainEncryptedHeaders) {
        listing.problem = "the archive's headers are encrypted (RAR 3.x), which is not supported";
        return listing;
    }

    bool anyFileBefore = false;
    bool ended = false;
    const std::uint64_t firstBlock = mainOffset + h.size();
    std::uint64_t pos = firstBlock;
    while (pos + kBlockHeadSize <= source.size()) {
        // Another archive follows one written without an end block.
        if (markerAt(source, pos)) break;
        if (!readHeader(source, pos, h)) {
            listing.problem = "damaged block header at offset " + std::to_string(pos);
            break;
        }
        const std::uint8_t type = h[2];
        const std::uint16_t flags = get16(h.data() + 3);
        if (type == kTypeEnd) {
            pos += h.size() + ((flags & kLongBlock) && h.size() >= kBlockHeadSize + 4 ? get32(h.data() + 7) : 0);
            ended = true;
            break;
        }

        std::uint64_t dataSize = 0;
        if (flags & kLongBlock) {
            if (h.size() < kBlockHeadSize + 4) {
                listing.problem = "damaged block header at offset " + std::to_string(pos);
                break;
            }
            dataSize = get32(h.data() + 7);
        }

        if ((type == kTypeFile || type == kTypeService) &&
            !readFileBlock(h, type, flags, pos, listing, anyFileBefore, dataSize))
            break;

        const std::uint64_t next = pos + h.size() + dataSize;
        if (next < pos || next > source.size()) {
            // The file holds less than the block claims: whatever follows is
            // lost. A file entry's header is whole, so it stays listed and
            // its extraction says its data is missing.
            listing.problem = "the block at offset " + std::to_string(pos) + " claims " + std::to_string(dataSize) +
                              " bytes of data, past the end of the file";
            pos = source.size();
            break;
        }
        pos = next;
    }
    // A file that ends inside a block header, or right after the main header
    // without a single block, was cut short. (An archive that ends cleanly
    // after its last block without an end block is accepted: early RAR
    // versions wrote none.)
    if (listing.problem.empty() && !ended && !markerAt(source, pos)) {
        if (pos < source.size())
            listing.problem = "damaged block header at offset " + std::to_string(pos) + ": the file ends inside it";
        else if (pos == firstBlock)
            listing.problem = "the archive ends right after its main header";
    }
    listing.end = std::min(pos, source.size());
    return listing;
}

}  // namespace kelmar
