/*
 * Opens a byte source, finds a RAR archive at the given offset or else the last one found in the
 * source, and reads its listing with the RAR 1.5 or RAR 5 reader. extract checks an entry with
 * checkExtractable, then either copies stored bytes through EntryReader or decodes packed bytes
 * with RarUnpacker. Output passes through CheckedSink so its CRC-32 can be compared with the
 * header's. unpacker_ and unpackerLast_ persist between extract calls, so extracting solid entries
 * in order continues one decoder. Out-of-order extraction replays the earlier entries of the
 * stream.
 */
#include "io/rar/RarArchive.h"

#include "base/PrintableName.h"
#include "io/rar/ArchiveSearch.h"
#include "io/rar/Crc32.h"
#include "io/rar/PackedInput.h"
#include "io/rar/Rar15Cipher.h"
#include "io/rar/Rar20Cipher.h"
#include "io/rar/RarUnpacker.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

namespace kelmar {

namespace {

constexpr std::uint8_t kMethodStore = '0';
constexpr std::uint8_t kMethodBest = '5';
// Bits 0x1 and 0x2 of headerFlags, where the RAR 5 listing puts the split-before and split-after
// marks.
constexpr std::uint16_t kSplitFlags = 0x0003;
constexpr std::size_t kCopyChunk = 1 << 20;
// No RAR 1.5/2.0 code expands one packed byte to more than about 2100 bytes;
// a header claiming more is damaged.
constexpr std::uint64_t kMaxExpansion = 4096;

// Entries of this unpack version or later are encrypted with AES.
constexpr std::uint8_t kFirstAesVersion = 29;

// Why a packed entry is refused, naming the RAR version that packed it.
std::string packedRefusal(std::uint8_t unpackVersion) {
    const std::string version = "(unpack version " + std::to_string(unpackVersion) + ")";
    // For example, 29 gives "packed by RAR 3.x (unpack version 29): …", while 20 falls to
    // "unsupported compression method".
    const char* packer = unpackVersion == 29 || unpackVersion == 36 ? "RAR 3.x"
                         : unpackVersion == 50                      ? "RAR 5"
                         : unpackVersion == 70                      ? "RAR 7"
                                                                    : nullptr;
    if (!packer) return "unsupported compression method " + version;
    return std::string("packed by ") + packer + " " + version + ": packed data of that version is not read";
}

// Compares names with ASCII letters folded to lower case and '/' equal to '\\'. For example,
// "Dir/A.TXT" matches "dir\\a.txt".
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x == '/') x = '\\';
        if (y == '/') y = '\\';
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The packed bytes of one entry, read in pieces of any size and decrypted on
// the way (the RAR 2.0 cipher works on whole 16-byte blocks).
class EntryReader {
public:
    EntryReader(const ByteSource& source, const RarEntry& entry, const char* password)
        : source_(source), offset_(entry.dataOffset), left_(entry.info.packedSize) {
        // Version 15 entries get the 1.5 cipher and any other encrypted entry the 2.0 one.
        // checkExtractable has already refused AES versions and a missing password.
        if (!entry.info.encrypted) return;
        if (entry.info.unpackVersion == 15) cipher15_.emplace(password);
        else cipher20_.emplace(password);
    }

    // Returns fewer than capacity bytes only when the packed data runs out or a read fails. With
    // capacity 40 and the 2.0 cipher, 32 bytes are fetched directly, then one 16-byte block goes
    // to spare_; 8 bytes are used and 8 kept for the next call.
    std::size_t read(std::uint8_t* out, std::size_t capacity) {
        std::size_t done = takeSpare(out, capacity);
        while (done < capacity && left_ > 0 && !failed_) {
            std::size_t want = capacity - done;
            if (cipher20_ && want < Rar20Cipher::kBlockSize) {
                // Decrypt a whole block and keep what does not fit for later.
                spareSize_ = fetch(spare_, Rar20Cipher::kBlockSize);
                spareUsed_ = 0;
                done += takeSpare(out + done, capacity - done);
                continue;
            }
            // Only whole blocks reach decrypt, which leaves a partial tail undecrypted and
            // unstirred.
            if (cipher20_) want -= want % Rar20Cipher::kBlockSize;
            done += fetch(out + done, want);
        }
        return done;
    }

    bool failed() const { return failed_; }

private:
    std::size_t fetch(std::uint8_t* out, std::size_t want) {
        // Clamped to left_, so a read never passes the entry's packed size.
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(want, left_));
        if (!source_.readAt(offset_, out, count)) {
            // Returning 0 with failed_ set ends read's loop.
            failed_ = true;
            return 0;
        }
        offset_ += count;
        left_ -= count;
        if (cipher15_) cipher15_->apply(out, count);
        if (cipher20_) cipher20_->decrypt(out, count);
        return count;
    }

    std::size_t takeSpare(std::uint8_t* out, std::size_t capacity) {
        // Yields 0 when spare_ is empty or fully taken.
        const std::size_t n = std::min(capacity, spareSize_ - spareUsed_);
        std::memcpy(out, spare_ + spareUsed_, n);
        spareUsed_ += n;
        return n;
    }

    const ByteSource& source_;
    std::uint64_t offset_;
    std::uint64_t left_;
    std::optional<Rar15Cipher> cipher15_;
    std::optional<Rar20Cipher> cipher20_;
    std::uint8_t spare_[Rar20Cipher::kBlockSize] = {};
    std::size_t spareSize_ = 0;
    std::size_t spareUsed_ = 0;
    bool failed_ = false;
};

// Passes bytes on while keeping their CRC-32 and count.
struct CheckedSink {
    const ByteSink& target;
    // Chained through crc32Update, starting from 0.
    std::uint32_t crc = 0;
    std::uint64_t count = 0;
    ByteSink wrapper() {
        // Captures this, so the returned sink must not outlive the CheckedSink.
        return [this](const std::uint8_t* data, std::size_t size) {
            crc = crc32Update(crc, data, size);
            count += size;
            // A target that tests false still counts and checksums, as when solid replays pass an
            // empty ByteSink.
            return !target || target(data, size);
        };
    }
};

}  // namespace

void RarArchive::reportToStandardError(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

RarArchive::RarArchive(Diagnostics diagnostics) : diagnostics_(std::move(diagnostics)) {}

RarArchive::~RarArchive() = default;

void RarArchive::report(const std::string& entryName, const std::string& problem) const {
    if (!diagnostics_) return;
    // Produces "display: name: problem", or "display: problem" when entryName is empty.
    diagnostics_(displayName_ + ": " + (entryName.empty() ? "" : printableName(entryName) + ": ") + problem);
}

bool RarArchive::open(std::unique_ptr<ByteSource> source, std::uint64_t startOffset, std::string displayName) {
    source_ = std::move(source);
    displayName_ = std::move(displayName);
    // Clears state from any earlier archive so no unpacker carries over.
    listing_ = RarListing {};
    unpacker_.reset();
    unpackerLast_ = std::string::npos;
    if (!source_) {
        report("", "cannot be read");
        return false;
    }

    std::uint64_t offset = startOffset;
    RarFormat format = archiveFormatAt(*source_, offset);
    // No archive at the given offset: the container's last one, as archives
    // appended to a program are found. An archive appended after the one a
    // program was built with is the one meant to play.
    if (format == RarFormat::None) {
        const std::vector<ArchiveSpan> archives = findArchives(*source_);
        if (!archives.empty()) {
            offset = archives.back().start;
            format = archives.back().format;
        }
    }
    if (format == RarFormat::None) {
        report("", "no RAR archive found");
        return false;
    }
    // Any format other than Rar15 is read as RAR 5.
    listing_ = format == RarFormat::Rar15 ? readRar15Listing(*source_, offset) : readRar50Listing(*source_, offset);
    if (!listing_.problem.empty()) report("", listing_.problem);
    // Still true when the listing reports a problem, so the entries read before it stay usable.
    return true;
}

// Returns the first non-directory match, or npos.
std::size_t RarArchive::find(std::string_view name) const {
    for (std::size_t i = 0; i < listing_.entries.size(); ++i)
        if (!listing_.entries[i].info.directory && sameName(listing_.entries[i].info.name, name)) return i;
    return std::string::npos;
}

bool RarArchive::checkExtractable(const RarEntry& entry, const char* password) const {
    const ArchiveEntryInfo& e = entry.info;
    if (e.headerFlags & kSplitFlags) {
        report(e.name, "continues in another volume, which is not supported");
        return false;
    }
    // Stored data is the file's own bytes in every version; packed data
    // needs the decoder of its version.
    const bool stored = e.method == kMethodStore;
    // Packed data needs a RAR 1.5-style listing, a version RarUnpacker supports, and a method from
    // '0' to '5'.
    if (!stored && (listing_.format != RarFormat::Rar15 || !RarUnpacker::supports(e.unpackVersion) ||
                    e.method < kMethodStore || e.method > kMethodBest)) {
        report(e.name, packedRefusal(e.unpackVersion));
        return false;
    }
    if (e.encrypted && (listing_.format == RarFormat::Rar50 || e.unpackVersion >= kFirstAesVersion)) {
        report(e.name, "is encrypted with AES (RAR 3 and later), which is not supported");
        return false;
    }
    if (e.encrypted && (!password || !*password)) {
        report(e.name, "is encrypted and no password is set");
        return false;
    }
    if (!e.hasChecksum) {
        report(e.name, "carries no CRC-32 to check it against (only a BLAKE2 hash), so it is not extracted");
        return false;
    }
    // Written as a subtraction so that adding offset and size cannot overflow.
    if (entry.dataOffset > source_->size() || e.packedSize > source_->size() - entry.dataOffset) {
        report(e.name, "packed data runs past the end of the file");
        return false;
    }
    // Encrypted 2.0 stored data is padded to whole blocks. Unpacked size 100 allows packed sizes
    // 100 to 115, and the real 112 passes.
    const std::uint64_t padding = e.encrypted && e.unpackVersion != 15 ? Rar20Cipher::kBlockSize - 1 : 0;
    const bool sizesFit = e.method == kMethodStore
                              ? e.packedSize >= e.unpackedSize && e.packedSize <= e.unpackedSize + padding
                              : e.unpackedSize <= (e.packedSize + 16) * kMaxExpansion;
    if (!sizesFit) {
        report(e.name, "damaged header (impossible sizes)");
        return false;
    }
    return true;
}

bool RarArchive::extract(std::size_t index, const char* password, const ByteSink& sink) {
    if (index >= listing_.entries.size()) return false;
    const RarEntry& entry = listing_.entries[index];
    // A directory succeeds without writing anything.
    if (entry.info.directory) return true;
    if (!checkExtractable(entry, password)) return false;
    return entry.info.method == kMethodStore ? unstore(entry, password, sink) : unpack(index, password, sink);
}

bool RarArchive::unstore(const RarEntry& entry, const char* password, const ByteSink& sink) {
    EntryReader reader(*source_, entry, password);
    CheckedSink checked {sink};
    const ByteSink out = checked.wrapper();
    // No larger than the entry: most are far smaller than the chunk, and a
    // new buffer is zeroed page by page.
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(kCopyChunk, entry.info.unpackedSize)));
    std::uint64_t left = entry.info.unpackedSize;
    while (left > 0) {
        const std::size_t got = reader.read(buffer.data(), buffer.size());
        // A reader that yields nothing leaves left above zero, which is reported below.
        if (got == 0) break;
        // Padding read past the unpacked size is dropped.
        const std::size_t use = static_cast<std::size_t>(std::min<std::uint64_t>(got, left));
        // A failing sink returns false without a report.
        if (!out(buffer.data(), use)) return false;
        left -= use;
    }
    if (left > 0 || reader.failed()) {
        report(entry.info.name, "packed data cannot be read");
        return false;
    }
    if (checked.crc != entry.info.fileChecksum) {
        report(entry.info.name, "CRC mismatch (wrong password or damaged data)");
        return false;
    }
    return true;
}

std::size_t RarArchive::previousCompressed(std::size_t index) const {
    // Post-decrement ends at index 0 with npos. Directories and stored entries are skipped because
    // they never pass through the unpacker.
    while (index-- > 0) {
        const ArchiveEntryInfo& e = listing_.entries[index].info;
        if (!e.directory && e.method != kMethodStore) return index;
    }
    return std::string::npos;
}

bool RarArchive::unpackOne(const RarEntry& entry, const char* password, bool solid, const ByteSink& sink) {
    EntryReader reader(*source_, entry, password);
    PackedInput input([&reader](std::uint8_t* out, std::size_t capacity) { return reader.read(out, capacity); });
    CheckedSink checked {sink};
    const auto result = unpacker_->unpack(entry.info.unpackVersion, solid, input, entry.info.unpackedSize, checked.wrapper());
    // A failing sink returns false without a report.
    if (result == RarUnpacker::Result::SinkFailed) return false;
    // Checked before the CRC so that a read error is not reported as a mismatch.
    if (reader.failed()) {
        report(entry.info.name, "packed data cannot be read");
        return false;
    }
    if (result != RarUnpacker::Result::Ok || checked.crc != entry.info.fileChecksum) {
        report(entry.info.name, entry.info.encrypted ? "CRC mismatch (wrong password or damaged data)"
                                                     : "CRC mismatch (damaged data)");
        return false;
    }
    return true;
}

bool RarArchive::unpack(std::size_t index, const char* password, const ByteSink& sink) {
    const RarEntry& entry = listing_.entries[index];
    const bool solid = entry.info.solid;
    const std::size_t previous = solid ? previousCompressed(index) : std::string::npos;
    // The decoder continues only if the last entry it finished is exactly this entry's previous
    // compressed one.
    const bool continues = solid && unpacker_ && previous != std::string::npos && unpackerLast_ == previous;

    if (!continues) {
        unpacker_ = std::make_unique<RarUnpacker>();
        unpackerLast_ = std::string::npos;
        if (solid) {
            // Replay the solid stream from its start up to this entry.
            std::vector<std::size_t> chain;
            // Collects earlier compressed entries back to and including the first non-solid one,
            // or to the start of the archive.
            for (std::size_t i = previous; i != std::string::npos; i = previousCompressed(i)) {
                chain.push_back(i);
                if (!listing_.entries[i].info.solid) break;
            }
            for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
                const RarEntry& earlier = listing_.entries[*it];
                if (!checkExtractable(earlier, password) ||
                    !unpackOne(earlier, password, it != chain.rbegin() || earlier.info.solid, ByteSink {})) {
                    report(entry.info.name, "cannot be unpacked: it depends on the damaged entry " + printableName(earlier.info.name));
                    unpacker_.reset();
                    return false;
                }
                unpackerLast_ = *it;
            }
        }
    }
    // A solid entry with nothing before it in the stream is decoded as a fresh start.
    const bool ok = unpackOne(entry, password, solid && unpackerLast_ != std::string::npos, sink);
    // On failure the unpacker is dropped, so the next solid entry replays from the stream's start.
    unpackerLast_ = ok ? index : std::string::npos;
    if (!ok) unpacker_.reset();
    return ok;
}

}  // namespace kelmar
