#pragma once
// Reading the headers of an archive into a listing. RAR 1.5-4.x archives
// ("Rar!\x1a\x07\x00") are read fully; RAR 5 archives ("Rar!\x1a\x07\x01\x00")
// are listed so that their entries can be named and refused.

#include "io/rar/ArchiveEntryInfo.h"
#include "io/rar/ByteSource.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelmar {

enum class RarFormat { None, Rar15, Rar50 };

struct RarEntry {
    ArchiveEntryInfo info;
    std::uint64_t dataOffset = 0;  // where the packed data starts in the source
};

struct RarListing {
    RarFormat format = RarFormat::None;
    std::uint64_t archiveOffset = 0;  // position of the marker block
    // Where the archive ends: after its end block, or where reading stopped
    // (the end of the source, damage, or the marker of an archive after it).
    std::uint64_t end = 0;
    bool solid = false;
    std::vector<RarEntry> entries;
    // Why the headers could not be read to the end (empty when they could).
    std::string problem;
};

// Which format's marker block, followed by a main header whose checksum
// holds, starts at offset (None when neither does).
RarFormat archiveFormatAt(const ByteSource& source, std::uint64_t offset);

// Whether a marker block of either format starts at offset.
bool markerAt(const ByteSource& source, std::uint64_t offset);

// Reads every header of the archive whose marker block is at offset.
RarListing readRar15Listing(const ByteSource& source, std::uint64_t offset);
RarListing readRar50Listing(const ByteSource& source, std::uint64_t offset);

}  // namespace kelmar
