/*
 * Writes RAR archives as a sequence of blocks on a raw file descriptor: create writes the marker
 * and the main block, each add call appends an entry header and its data, and finish appends the
 * end block and closes. Blocks are built by blockStart and completed by seal. position_ is the end
 * of what has been written. addFile reserves its header's space, streams the data, then writes the
 * header back into the gap with pwrite, so calls go create, adds, finish.
 */
#include "io/rar/RarWriter.h"

#include "io/rar/Crc32.h"
#include "io/rar/Rar20Cipher.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kelmar {

namespace {

constexpr std::uint8_t kMarker[] = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x00};
constexpr std::uint16_t kMainSolid = 0x0008;
constexpr std::uint16_t kFilePassword = 0x0004;
constexpr std::uint16_t kFileSolid = 0x0010;
constexpr std::uint16_t kFileDirectory = 0x00E0;
constexpr std::uint16_t kFileLarge = 0x0100;
constexpr std::uint16_t kLongBlock = 0x8000;
constexpr std::uint16_t kSkipIfUnknown = 0x4000;
constexpr std::size_t kMaxNameSize = 1024;
// Being a whole number of cipher blocks, only the last chunk of a file ever needs padding.
constexpr std::size_t kChunk = 1 << 20;  // a multiple of the cipher block

// Little-endian, low byte first.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// Fills in a block's size and checksum fields once its bytes are complete.
void seal(std::vector<std::uint8_t>& block) {
    // The size covers the whole block and is set before the CRC, which covers it; only the CRC's
    // low 16 bits are stored.
    block[5] = static_cast<std::uint8_t>(block.size());
    block[6] = static_cast<std::uint8_t>(block.size() >> 8);
    const std::uint32_t crc = crc32(block.data() + 2, block.size() - 2);
    block[0] = static_cast<std::uint8_t>(crc);
    block[1] = static_cast<std::uint8_t>(crc >> 8);
}

std::vector<std::uint8_t> blockStart(std::uint8_t type, std::uint16_t flags) {
    // Bytes 0-1 checksum, 2 type, 3-4 flags, 5-6 size: a block is never shorter than 7 bytes.
    std::vector<std::uint8_t> block {0, 0, type};
    put16(block, flags);
    put16(block, 0);  // size, sealed later
    return block;
}

std::uint64_t paddedSize(std::uint64_t size) {
    // Rounds up to whole cipher blocks: with 16-byte blocks, 17 becomes 32 and 32 stays 32.
    return (size + Rar20Cipher::kBlockSize - 1) / Rar20Cipher::kBlockSize * Rar20Cipher::kBlockSize;
}

}  // namespace

RarWriter::~RarWriter() {
    if (fd_ >= 0) ::close(fd_);
}

std::uint32_t RarWriter::dosTime(std::int64_t unixTime) {
    const std::time_t t = static_cast<std::time_t>(unixTime);
    std::tm parts {};
    // A time before 1980, or one localtime cannot convert, gives month 1 and day 1 with a zero
    // year offset.
    if (!::localtime_r(&t, &parts) || parts.tm_year < 80) return (1u << 21) | (1u << 16);  // 1980-01-01
    // The year offset is clamped to 127, the most its 7 bits hold; seconds are kept in two-second
    // steps, so 59 is stored as 29.
    return (std::uint32_t(std::min(parts.tm_year - 80, 127)) << 25) | (std::uint32_t(parts.tm_mon + 1) << 21) |
           (std::uint32_t(parts.tm_mday) << 16) | (std::uint32_t(parts.tm_hour) << 11) |
           (std::uint32_t(parts.tm_min) << 5) | std::uint32_t(parts.tm_sec / 2);
}

bool RarWriter::fail(const std::string& why) {
    // Returns false so that callers can end with return fail(...); error_ keeps only the latest
    // reason.
    error_ = why;
    return false;
}

bool RarWriter::writeAll(const void* data, std::size_t size) {
    // position_ moves only after every byte is written.
    if (!writeAt(position_, data, size)) return false;
    position_ += size;
    return true;
}

bool RarWriter::writeAt(std::uint64_t offset, const void* data, std::size_t size) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    while (size > 0) {
        // Writes at an explicit offset, so back-filling a header does not disturb the append
        // position; it is retried after EINTR and continued after a short write.
        const ssize_t put = ::pwrite(fd_, p, size, static_cast<off_t>(offset));
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return fail(std::string("cannot write the archive: ") + std::strerror(errno));
        p += put;
        offset += static_cast<std::uint64_t>(put);
        size -= static_cast<std::size_t>(put);
    }
    return true;
}

bool RarWriter::create(const std::string& path, bool solid) {
    // An existing file is truncated; new files get mode 0644.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) return fail("cannot create " + path + ": " + std::strerror(errno));
    position_ = 0;
    std::vector<std::uint8_t> main = blockStart(0x73, solid ? kMainSolid : 0);
    // With these six reserved bytes the main block is 13 bytes.
    put16(main, 0);  // reserved
    put32(main, 0);  // reserved
    seal(main);
    return writeAll(kMarker, sizeof kMarker) && writeAll(main.data(), main.size());
}

bool RarWriter::writeHeader(const RarEntryHeader& h, std::uint64_t at) {
    // The name length goes into a 16-bit field; 1024 bytes bounds it well inside that.
    if (h.name.empty() || h.name.size() > kMaxNameSize) return fail("unusable entry name: " + h.name);
    // Either size over 32 bits sets the flag and appends both high halves after the attributes.
    const bool large = h.packedSize > UINT32_MAX || h.unpackedSize > UINT32_MAX;
    std::uint16_t flags = kLongBlock;
    if (h.encrypted) flags |= kFilePassword;
    if (h.solid) flags |= kFileSolid;
    if (h.directory) flags |= kFileDirectory;
    if (large) flags |= kFileLarge;
    // Fixed part: 7 + 4 + 4 + 1 + 4 + 4 + 1 + 1 + 2 + 4 = 32 bytes, plus 8 when large, plus the
    // name, the sum addPacked and addFile use.
    std::vector<std::uint8_t> block = blockStart(0x74, flags);
    put32(block, static_cast<std::uint32_t>(h.packedSize));
    put32(block, static_cast<std::uint32_t>(h.unpackedSize));
    block.push_back(h.hostSystem);
    put32(block, h.fileChecksum);
    put32(block, h.fileTime);
    block.push_back(h.unpackVersion);
    block.push_back(h.method);
    put16(block, static_cast<std::uint32_t>(h.name.size()));
    put32(block, h.attributes);
    if (large) {
        put32(block, static_cast<std::uint32_t>(h.packedSize >> 32));
        put32(block, static_cast<std::uint32_t>(h.unpackedSize >> 32));
    }
    block.insert(block.end(), h.name.begin(), h.name.end());
    seal(block);
    return writeAt(at, block.data(), block.size());
}

bool RarWriter::addPacked(const RarEntryHeader& header, std::span<const std::uint8_t> packed) {
    RarEntryHeader h = header;
    // The packed size comes from the span, whatever the header said.
    h.packedSize = packed.size();
    // Must equal what writeHeader produces, since writeHeader writes at an offset and does not
    // move position_ itself.
    const std::size_t headerSize = 32 + ((h.packedSize > UINT32_MAX || h.unpackedSize > UINT32_MAX) ? 8 : 0) + h.name.size();
    if (!writeHeader(h, position_)) return false;
    position_ += headerSize;
    return writeAll(packed.data(), packed.size());
}

bool RarWriter::addDirectory(const std::string& name, std::uint32_t fileTime) {
    RarEntryHeader h;
    h.name = name;
    h.fileTime = fileTime;
    h.attributes = 0x10;  // MS-DOS "directory"
    h.directory = true;
    // A directory has no data: an empty span gives a header alone.
    return addPacked(h, {});
}

bool RarWriter::addFile(const std::string& diskPath, const std::string& name, const std::string& password) {
    const int in = ::open(diskPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return fail("cannot read " + diskPath + ": " + std::strerror(errno));
    struct stat info {};
    // Anything other than a regular file is refused; the descriptor is closed on this path as on
    // success.
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(in);
        return fail(diskPath + " is not a regular file");
    }
    RarEntryHeader h;
    h.name = name;
    h.unpackedSize = static_cast<std::uint64_t>(info.st_size);
    h.encrypted = !password.empty();
    // Encrypted data is padded to whole blocks: 17 bytes are stored as 32 with 16-byte blocks.
    h.packedSize = h.encrypted ? paddedSize(h.unpackedSize) : h.unpackedSize;
    h.fileTime = dosTime(info.st_mtime);

    // The header goes first but needs the CRC: reserve its place, stream the
    // data, then write the header into it.
    const std::uint64_t headerAt = position_;
    // Reserves exactly the header size that writeHeader will produce later, by the same formula.
    position_ += 32 + ((h.packedSize > UINT32_MAX || h.unpackedSize > UINT32_MAX) ? 8 : 0) + name.size();
    std::optional<Rar20Cipher> cipher;
    if (h.encrypted) cipher.emplace(password);
    std::vector<std::uint8_t> buffer(kChunk);
    std::uint64_t left = h.unpackedSize;
    // The CRC covers the plain bytes before encryption, continued chunk by chunk.
    std::uint32_t crc = 0;
    bool ok = true;
    while (ok && left > 0) {
        const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, left));
        std::size_t got = 0;
        while (got < want) {
            const ssize_t n = ::read(in, buffer.data() + got, want - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        // A file shorter than fstat said fails here; bytes beyond its stated size are never read.
        if (got != want) {
            ok = fail(diskPath + " changed or could not be read while it was archived");
            break;
        }
        crc = crc32Update(crc, buffer.data(), got);
        left -= got;
        std::size_t out = got;
        if (cipher) {
            // Padding fits in the buffer: got is at most kChunk, a whole number of cipher blocks,
            // so paddedSize(got) is too.
            if (left == 0) {  // the last piece is padded to whole cipher blocks
                out = static_cast<std::size_t>(paddedSize(got));
                std::memset(buffer.data() + got, 0, out - got);
            }
            cipher->encrypt(buffer.data(), out);
        }
        ok = writeAll(buffer.data(), out);
    }
    ::close(in);
    h.fileChecksum = crc;
    // The header, now holding the CRC, is written back into its reserved gap only when all data
    // was written.
    return ok && writeHeader(h, headerAt);
}

bool RarWriter::finish() {
    // The end block is the bare 7-byte block.
    std::vector<std::uint8_t> end = blockStart(0x7B, kSkipIfUnknown);
    seal(end);
    const bool ok = writeAll(end.data(), end.size());
    const bool closed = ::close(fd_) == 0;
    // Reset so the destructor does not close the descriptor a second time.
    fd_ = -1;
    return ok && (closed || fail("cannot finish the archive"));
}

}  // namespace kelmar
