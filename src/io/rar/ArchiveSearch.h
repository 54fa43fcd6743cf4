#pragma once
// Archives inside a container file: a program with an archive appended, or
// one appended again after an earlier one.

#include "io/rar/ByteSource.h"
#include "io/rar/RarListing.h"

#include <cstdint>
#include <vector>

namespace kelmar {

// Where one archive lies in its container: from its marker block to the end
// of its last block.
struct ArchiveSpan {
    RarFormat format = RarFormat::None;
    std::uint64_t start = 0;
    std::uint64_t end = 0;
};

// Every archive in the source, in file order. Each is looked for after the
// end of the one before, so an archive stored inside another is not taken
// for one of the container's own.
std::vector<ArchiveSpan> findArchives(const ByteSource& source);

}  // namespace kelmar
