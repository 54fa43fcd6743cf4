#pragma once
// CRC-32 (polynomial 0xEDB88320), the checksum of RAR entries and headers.

#include <cstddef>
#include <cstdint>

namespace kelmar {

// The 256-entry table of the byte-wise algorithm; the RAR ciphers use it too.
const std::uint32_t* crc32Table();

// Continues a running CRC: start from 0 and feed the pieces in order.
std::uint32_t crc32Update(std::uint32_t crc, const void* data, std::size_t size);

inline std::uint32_t crc32(const void* data, std::size_t size) { return crc32Update(0, data, size); }

}  // namespace kelmar
