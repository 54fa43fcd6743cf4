#pragma once
// The RAR 1.5 cipher: a byte-wise key stream from four 16-bit registers
// seeded by the password. Encryption and decryption are the same XOR.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kelmar {

class Rar15Cipher {
public:
    explicit Rar15Cipher(std::string_view password);
    void apply(std::uint8_t* data, std::size_t size);

private:
    std::uint16_t key_[4];
};

}  // namespace kelmar
