// Headers of RAR 5 archives, read far enough to list the entries and to
// extract those stored without compression (RAR 5's compression is not
// supported). Every header is a CRC-32, a variable-length size and that many
// bytes of variable-length fields.

#include "io/rar/Crc32.h"
#include "io/rar/RarListing.h"

#include <algorithm>
#include <ctime>
#include <vector>

namespace kelmar {

namespace {

constexpr std::size_t kMarker50Size = 8;
constexpr std::uint64_t kMaxHeaderSize = 2 * 1024 * 1024;

constexpr std::uint64_t kTypeMain = 1;
constexpr std::uint64_t kTypeFile = 2;
constexpr std::uint64_t kTypeEncryption = 4;
constexpr std::uint64_t kTypeEnd = 5;

constexpr std::uint64_t kHasExtra = 0x1;
constexpr std::uint64_t kHasData = 0x2;
constexpr std::uint64_t kSplitBefore = 0x8;
constexpr std::uint64_t kSplitAfter = 0x10;

constexpr std::uint64_t kFileDirectory = 0x1;
constexpr std::uint64_t kFileTime = 0x2;
constexpr std::uint64_t kFileCrc = 0x4;
constexpr std::uint64_t kExtraEncryption = 1;
constexpr std::uint64_t kExtraTime = 3;
constexpr std::uint64_t kTimeUnix = 0x1;
constexpr std::uint64_t kTimeModified = 0x2;
constexpr std::uint64_t kTimeNanoseconds = 0x10;
// Seconds from 1601 (Windows file times) to 1970.
constexpr std::uint64_t kWindowsToUnixSeconds = 11644473600ull;
constexpr std::uint64_t kArchiveSolid = 0x4;

// A cursor over one header's bytes; reading past its end sets failed.
struct Fields {
    const std::uint8_t* p;
    std::size_t size;
    std::size_t pos = 0;
    bool failed = false;

    std::uint64_t vint() {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (pos >= size) break;
            const std::uint8_t b = p[pos++];
            v |= std::uint64_t(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        failed = true;
        return 0;
    }
    std::uint32_t u32() {
        if (size - pos < 4 || pos > size) {
            failed = true;
            return 0;
        }
        const std::uint8_t* q = p + pos;
        pos += 4;
        return std::uint32_t(q[0]) | (std::uint32_t(q[1]) << 8) | (std::uint32_t(q[2]) << 16) | (std::uint32_t(q[3]) << 24);
    }
    std::uint64_t u64() {
        const std::uint64_t low = u32();
        return low | (std::uint64_t(u32()) << 32);
    }
};

// Reads a size field straight from the source (at most 10 bytes).
bool readVint(const ByteSource& source, std::uint64_t offset, std::uint64_t& value, std::size_t& length) {
    value = 0;
    for (length = 0; length < 10; ++length) {
        std::uint8_t b;
        if (!source.readAt(offset + length, &b, 1)) return false;
        value |= std::uint64_t(b & 0x7F) << (7 * length);
        if (!(b & 0x80)) {
            ++length;
            return true;
        }
    }
    return false;
}

// The entry's time as MS-DOS date and time, with the odd second and the
// fraction (100 ns units) in fileTimeExtra; times before 1980 or after 2107
// stay unset.
void setUnixTime(ArchiveEntryInfo& e, std::uint64_t unixSeconds, std::uint32_t fraction100ns) {
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm parts {};
    if (unixSeconds > 0xFFFFFFFFull || !::gmtime_r(&t, &parts) || parts.tm_year < 80 || parts.tm_year > 207) return;
    e.fileTime = (std::uint32_t(parts.tm_year - 80) << 25) | (std::uint32_t(parts.tm_mon + 1) << 21) |
                 (std::uint32_t(parts.tm_mday) << 16) | (std::uint32_t(parts.tm_hour) << 11) |
                 (std::uint32_t(parts.tm_min) << 5) | std::uint32_t(parts.tm_sec / 2);
    e.fileTimeExtra = std::uint32_t(parts.tm_sec % 2) * 10000000u + fraction100ns;
}

// The modification time of a time record (the extra area's type 3): Unix
// seconds (with nanoseconds when flagged) or a Windows file time.
void readTimeRecord(Fields& record, ArchiveEntryInfo& e) {
    const std::uint64_t flags = record.vint();
    if (record.failed || !(flags & kTimeModified)) return;
    if (flags & kTimeUnix) {
        const std::uint32_t seconds = record.u32();
        // The nanoseconds follow all the times the record holds.
        std::uint32_t nanoseconds = 0;
        if (flags & kTimeNanoseconds) {
            int times = 0;
            for (std::uint64_t bit : {0x2, 0x4, 0x8}) times += (flags & bit) ? 1 : 0;
            record.pos += 4 * static_cast<std::size_t>(times - 1);
            nanoseconds = record.u32();
            if (nanoseconds >= 1000000000u) nanoseconds = 0;
        }
        if (!record.failed) setUnixTime(e, seconds, nanoseconds / 100);
    } else {
        const std::uint64_t windowsTime = record.u64();  // 100 ns units since 1601
        const std::uint64_t seconds = windowsTime / 10000000u;
        if (!record.failed && seconds >= kWindowsToUnixSeconds)
            setUnixTime(e, seconds - kWindowsToUnixSeconds, static_cast<std::uint32_t>(windowsTime % 10000000u));
    }
}

// Decodes one file header's fields into an entry; false when they do not fit.
bool readFileFields(Fields& f, std::uint64_t headerFlags, std::uint64_t extraSize, RarEntry& entry) {
    ArchiveEntryInfo& e = entry.info;
    const std::uint64_t fileFlags = f.vint();
    e.unpackedSize = f.vint();
    e.attributes = static_cast<std::uint32_t>(f.vint());
    if (fileFlags & kFileTime) setUnixTime(e, f.u32(), 0);
    e.hasChecksum = (fileFlags & kFileCrc) != 0;
    if (e.hasChecksum) e.fileChecksum = f.u32();
    // The split bits where the older headers keep them.
    e.headerFlags = static_cast<std::uint16_t>(((headerFlags & kSplitBefore) ? 0x1 : 0) | ((headerFlags & kSplitAfter) ? 0x2 : 0));
    const std::uint64_t compression = f.vint();
    const std::uint64_t host = f.vint();
    const std::uint64_t nameLength = f.vint();
    if (f.failed || nameLength > f.size - f.pos) return false;
    e.name.assign(reinterpret_cast<const char*>(f.p + f.pos), nameLength);
    e.nameLength = static_cast<std::uint16_t>(nameLength);
    f.pos += nameLength;
    // Version 0 of the algorithm is RAR 5.0's, 1 is RAR 7.0's.
    e.unpackVersion = (compression & 0x3F) == 0 ? 50 : (compression & 0x3F) == 1 ? 70 : 0xFF;
    e.method = static_cast<std::uint8_t>('0' + ((compression >> 7) & 7));
    e.solid = (compression & 0x40) != 0;
    e.hostSystem = host == 0 ? 2 : host == 1 ? 3 : static_cast<std::uint8_t>(host);
    e.directory = (fileFlags & kFileDirectory) != 0;

    // The extra area closes the header; an encryption record marks the
    // entry, a time record gives its modification time.
    if (extraSize > f.size) return false;
    Fields extra {f.p + (f.size - extraSize), static_cast<std::size_t>(extraSize)};
    while (extra.pos < extra.size && !extra.failed) {
        const std::uint64_t recordSize = extra.vint();
        const std::size_t recordStart = extra.pos;
        if (extra.failed || recordSize == 0 || recordSize > extra.size - recordStart) break;
        Fields record {extra.p + recordStart, static_cast<std::size_t>(recordSize)};
        const std::uint64_t type = record.vint();
        if (type == kExtraEncryption) e.encrypted = true;
        if (type == kExtraTime) readTimeRecord(record, e);
        extra.pos = recordStart + recordSize;
    }
    return true;
}

}  // namespace

RarListing readRar50Listing(const ByteSource& source, std::uint64_t offset) {
    RarListing listing;
    listing.archiveOffset = offset;
    std::uint64_t pos = offset + kMarker50Size;
    std::vector<std::uint8_t> header;
    bool sawMain = false;
    while (pos + 5 <= source.size()) {
        // Another archive follows one written without an end block.
        if (sawMain && markerAt(source, pos)) break;
        std::uint8_t crcField[4];
        std::uint64_t size = 0;
        std::size_t sizeLength = 0;
        if (!source.readAt(pos, crcField, 4) || !readVint(source, pos + 4, size, sizeLength) || size == 0 ||
            size > kMaxHeaderSize) {
            listing.problem = "damaged header at offset " + std::to_string(pos);
            break;
        }
        header.resize(sizeLength + size);
        if (!source.readAt(pos + 4, header.data(), header.size())) {
            listing.problem = "header at offset " + std::to_string(pos) + " runs past the end of the file";
            break;
        }
        const std::uint32_t storedCrc = std::uint32_t(crcField[0]) | (std::uint32_t(crcField[1]) << 8) |
                                        (std::uint32_t(crcField[2]) << 16) | (std::uint32_t(crcField[3]) << 24);
        if (crc32(header.data(), header.size()) != storedCrc) {
            listing.problem = "header at offset " + std::to_string(pos) + " fails its checksum";
            break;
        }
        Fields f {header.data() + sizeLength, static_cast<std::size_t>(size)};
        const std::uint64_t type = f.vint();
        const std::uint64_t flags = f.vint();
        const std::uint64_t extraSize = (flags & kHasExtra) ? f.vint() : 0;
        const std::uint64_t dataSize = (flags & kHasData) ? f.vint() : 0;
        if (f.failed) {
            listing.problem = "damaged header at offset " + std::to_string(pos);
            break;
        }
        if (!sawMain) {
            if (type != kTypeMain) break;
            sawMain = true;
            listing.format = RarFormat::Rar50;
            listing.solid = (f.vint() & kArchiveSolid) != 0;
        } else if (type == kTypeEncryption) {
            listing.problem = "the archive's headers are encrypted, which is not supported";
            break;
        } else if (type == kTypeEnd) {
            pos += 4 + header.size() + dataSize;
            break;
        } else if (type == kTypeFile) {
            RarEntry entry;
            if (!readFileFields(f, flags, extraSize, entry)) {
                listing.problem = "damaged file header at offset " + std::to_string(pos);
                break;
            }
            entry.info.packedSize = dataSize;
            entry.dataOffset = pos + 4 + header.size();
            listing.entries.push_back(std::move(entry));
        }
        const std::uint64_t next = pos + 4 + header.size() + dataSize;
        if (next < pos) break;
        pos = next;
    }
    listing.end = std::min(pos, source.size());
    return listing;
}

}  // namespace kelmar
