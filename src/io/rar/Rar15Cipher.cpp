/*
 * Holds the cipher's four registers, seeded from the password's CRC and from CRC-table sums over
 * its bytes. apply advances them once per byte and XORs their result into the data. The state
 * persists between calls, so one instance must see its stream's bytes in order. Splitting a buffer
 * across calls gives the same bytes as one call.
 */
#include "io/rar/Rar15Cipher.h"

#include "io/rar/Crc32.h"

#include <bit>

namespace kelmar {

Rar15Cipher::Rar15Cipher(std::string_view password) {
    const std::uint32_t* crc = crc32Table();
    // The seed is the running CRC register without its final inversion.
    const std::uint32_t seed = ~crc32(password.data(), password.size());
    key_[0] = static_cast<std::uint16_t>(seed);
    key_[1] = static_cast<std::uint16_t>(seed >> 16);
    key_[2] = key_[3] = 0;
    for (const char ch : password) {
        const auto c = static_cast<std::uint8_t>(ch);
        key_[2] = static_cast<std::uint16_t>(key_[2] ^ c ^ crc[c]);
        // The casts keep 16 bits: key_[2] is a running XOR and key_[3] a sum modulo 65536.
        key_[3] = static_cast<std::uint16_t>(key_[3] + c + (crc[c] >> 16));
    }
}

void Rar15Cipher::apply(std::uint8_t* data, std::size_t size) {
    const std::uint32_t* crc = crc32Table();
    for (std::size_t i = 0; i < size; ++i) {
        key_[0] = static_cast<std::uint16_t>(key_[0] + 0x1234);
        // Bits 1-8 of key_[0] form an index 0-255 into the table.
        const std::uint32_t mix = crc[(key_[0] & 0x1FE) >> 1];
        key_[1] = static_cast<std::uint16_t>(key_[1] ^ mix);
        key_[2] = static_cast<std::uint16_t>(key_[2] - (mix >> 16));
        key_[0] = static_cast<std::uint16_t>(key_[0] ^ key_[2]);
        key_[3] = static_cast<std::uint16_t>(std::rotr(key_[3], 1) ^ key_[1]);
        key_[3] = std::rotr(key_[3], 1);
        key_[0] = static_cast<std::uint16_t>(key_[0] ^ key_[3]);
        // The byte is XORed with the high byte of key_[0], so applying twice from the same state
        // restores it.
        data[i] ^= static_cast<std::uint8_t>(key_[0] >> 8);
    }
}

}  // namespace kelmar
