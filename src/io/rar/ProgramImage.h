#pragma once
// Where a program's own bytes end in its file, so that a search for an
// archive appended to the player need not read the whole program first.

#include <cstdint>

#include "io/rar/ByteSource.h"

namespace kelmar {

// The end of the ELF image at the start of the source (its headers, sections
// and segments as its headers give them); 0 when the source does not start
// with an ELF header or the headers point past the end of the source.
std::uint64_t programImageEnd(const ByteSource& source);

}  // namespace kelmar
