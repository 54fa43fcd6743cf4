#include "io/rar/ArchiveSearch.h"

#include "io/rar/ProgramImage.h"

#include <algorithm>
#include <string_view>

namespace kelmar {

namespace {

// An appended archive usually starts where the search does: a small chunk
// keeps that common case from reading and zeroing a large buffer.
constexpr std::size_t kSearchChunk = 64 << 10;
constexpr std::string_view kMarkerPrefix{"Rar!\x1a\x07", 6};  // shared by both marker blocks

// The first offset at or after `from` where an archive starts (a marker block
// followed by a main header whose checksum holds), or the source's size.
std::uint64_t nextArchive(const ByteSource& source, std::uint64_t from, RarFormat& format) {
    const std::uint64_t left = from < source.size() ? source.size() - from : 0;
    std::vector<std::uint8_t> chunk(std::min<std::uint64_t>(kSearchChunk, left) + kMarkerPrefix.size());
    for (std::uint64_t base = from; base < source.size(); base += kSearchChunk) {
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), source.size() - base));
        if (!source.readAt(base, chunk.data(), count)) break;
        const std::string_view text(reinterpret_cast<const char*>(chunk.data()), count);
        for (std::size_t i = text.find(kMarkerPrefix); i < kSearchChunk && i != std::string_view::npos;
             i = text.find(kMarkerPrefix, i + 1)) {
            format = archiveFormatAt(source, base + i);
            if (format != RarFormat::None) return base + i;
        }
    }
    format = RarFormat::None;
    return source.size();
}

}  // namespace

std::vector<ArchiveSpan> findArchives(const ByteSource& source) {
    std::vector<ArchiveSpan> found;
    // A program's own bytes hold no archive of the container's: an archive is
    // appended after them.
    std::uint64_t from = programImageEnd(source);
    for (;;) {
        ArchiveSpan span;
        span.start = nextArchive(source, from, span.format);
        if (span.format == RarFormat::None) break;
        const RarListing listing = span.format == RarFormat::Rar15 ? readRar15Listing(source, span.start)
                                                                   : readRar50Listing(source, span.start);
        span.end = std::max(listing.end, span.start + kMarkerPrefix.size());
        found.push_back(span);
        from = span.end;
    }
    return found;
}

}  // namespace kelmar
