#pragma once
// The compressed .x encodings: after the 16-byte header, the size of the
// whole uncompressed file (header included) as 32 bits, then blocks of
// {uncompressed size (16 bits), compressed size (16 bits, counting the
// "CK" signature), "CK", raw deflate data}. Each block is a deflate stream
// of its own that may refer back into the 32 KiB the blocks before it made.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kelmar::xfile {

// The uncompressed body (what follows the header) of the compressed data
// `data`..`data + size` (what follows the header in the file). False with
// the reason in `problem` when a block is damaged, the sizes disagree, or
// the declared size is more than data of this size plausibly holds.
bool inflateMsZip(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& body, std::string& problem);

}  // namespace kelmar::xfile
