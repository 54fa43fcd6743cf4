#pragma once
// Deflate whose only matches are runs of one repeated byte: the stream that
// zlib 1.2.13 makes at level 1 with its run-length strategy (32 KB window,
// memory level 8), reproduced byte for byte in a fraction of zlib's time.
// Captured frames are PNG files compressed that way: made here they stay
// exactly the files they always were, only sooner.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelmar {

// Appends the raw deflate stream of `data` (without zlib's header and
// trailer) to `out`. False, with `out` as it was, where zlib would store a
// block uncompressed, which this encoder leaves to zlib.
bool runLengthDeflate(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out);

}  // namespace kelmar
