#pragma once
// The RAR 2.0 cipher: a 32-round Feistel network on 16-byte blocks whose four
// 32-bit keys are stirred with every ciphertext block. Keyed by the password.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace kelmar {

class Rar20Cipher {
public:
    static constexpr std::size_t kBlockSize = 16;

    explicit Rar20Cipher(std::string_view password);

    // Whole blocks only: size is rounded down to a multiple of kBlockSize.
    // Large decryptions use a second thread.
    void encrypt(std::uint8_t* data, std::size_t size);
    void decrypt(std::uint8_t* data, std::size_t size);

private:
    using Keys = std::uint32_t[4];

    void encryptBlock(std::uint8_t* block);
    // Decrypts `blocks` whole blocks starting with `keys`, which end as the
    // keys for the block after them.
    void decryptBlocks(Keys& keys, std::uint8_t* data, std::size_t blocks) const;
    static void stirKeys(Keys& keys, const std::uint8_t* cipherBlock);
    void buildSubstitutionLookups();

    std::uint32_t key_[4];
    std::uint8_t substitution_[256];
    // substitution_ applied to both bytes of every 16-bit value, so a word is
    // substituted with two look-ups (twice as fast as four byte look-ups).
    std::unique_ptr<std::uint16_t[]> pairs_;
};

}  // namespace kelmar
