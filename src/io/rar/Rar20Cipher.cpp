/*
 * Implements the RAR 2.0 block cipher keyed by a password. The constructor shuffles a byte
 * permutation with CRC-derived pairs of password characters, expands it into a 16-bit lookup, then
 * encrypts the password so the four keys reach their starting state. Encryption and decryption run
 * 32 Feistel rounds with round keys cycling through the four keys. After each block, the keys are
 * stirred with that block's ciphertext, so calls must follow stream order. Because decryption keys
 * depend only on earlier ciphertext, large inputs are split across two threads.
 */
#include "io/rar/Rar20Cipher.h"

#include "io/rar/Crc32.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <thread>
#include <utility>

namespace kelmar {

namespace {

constexpr int kRounds = 32;
// Below this many blocks a second thread costs more than it saves.
constexpr std::size_t kParallelBlocks = 16384;
constexpr std::size_t kPasswordBufferSize = 128;  // the password is zero-padded to this size

// The format's initial substitution permutation, shuffled by the password.
constexpr std::uint8_t kInitialSubstitution[256] = {
    215, 19,  149, 35,  73,  197, 192, 205, 249, 28,  16,  119, 48,  221, 2,   42,
    232, 1,   177, 233, 14,  88,  219, 25,  223, 195, 244, 90,  87,  239, 153, 137,
    255, 199, 147, 70,  92,  66,  246, 13,  216, 40,  62,  29,  217, 230, 86,  6,
    71,  24,  171, 196, 101, 113, 218, 123, 93,  91,  163, 178, 202, 67,  44,  235,
    107, 250, 75,  234, 49,  167, 125, 211, 83,  114, 157, 144, 32,  193, 143, 36,
    158, 124, 247, 187, 89,  214, 141, 47,  121, 228, 61,  130, 213, 194, 174, 251,
    97,  110, 54,  229, 115, 57,  152, 94,  105, 243, 212, 55,  209, 245, 63,  11,
    164, 200, 31,  156, 81,  176, 227, 21,  76,  99,  139, 188, 127, 17,  248, 51,
    207, 120, 189, 210, 8,   226, 41,  72,  183, 203, 135, 165, 166, 60,  98,  7,
    122, 38,  155, 170, 69,  172, 252, 238, 39,  134, 59,  128, 236, 27,  240, 80,
    131, 3,   85,  206, 145, 79,  154, 142, 159, 220, 201, 133, 74,  64,  20,  129,
    224, 185, 138, 103, 173, 182, 43,  34,  254, 82,  198, 151, 231, 180, 58,  10,
    118, 26,  102, 12,  50,  132, 22,  191, 136, 111, 162, 179, 45,  4,   148, 108,
    161, 56,  78,  126, 242, 222, 15,  175, 146, 23,  33,  241, 181, 190, 77,  225,
    0,   46,  169, 186, 68,  95,  237, 65,  53,  208, 253, 168, 9,   18,  100, 52,
    116, 184, 160, 96,  109, 37,  30,  106, 140, 104, 150, 5,   204, 117, 112, 84,
};

constexpr std::uint32_t kInitialKeys[4] = {0xD3A3B879u, 0x3F6D12F7u, 0x7515A235u, 0xA4E7F123u};

// Substitutes all four bytes of v with two look-ups. For 0xAABBCCDD, pairs[0xCCDD] gives the low
// half and pairs[0xAABB] the high half.
inline std::uint32_t substitute(const std::uint16_t* pairs, std::uint32_t v) {
    return pairs[v & 0xFFFF] | (static_cast<std::uint32_t>(pairs[v >> 16]) << 16);
}

// One round of the network: the two right words, mixed with the round key
// and substituted, become the new left words.
inline void feistelRound(const std::uint16_t* pairs, std::uint32_t k, std::uint32_t& a, std::uint32_t& b,
                         std::uint32_t& c, std::uint32_t& d) {
    const std::uint32_t na = a ^ substitute(pairs, (c + std::rotl(d, 11)) ^ k);
    const std::uint32_t nb = b ^ substitute(pairs, (d ^ std::rotl(c, 17)) + k);
    // The old right words become the left words, so the stored result swaps halves. Running the
    // same round with the keys reversed therefore undoes it.
    a = c;
    b = d;
    c = na;
    d = nb;
}

// memcpy reads four bytes at any alignment without breaking aliasing rules.
std::uint32_t load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;  // little-endian host
}

void store32(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

}  // namespace

Rar20Cipher::Rar20Cipher(std::string_view password) {
    std::uint8_t buffer[kPasswordBufferSize] = {};
    // At most 127 characters are copied, so the buffer keeps a zero byte. An odd-length password
    // pairs its last character with that zero.
    const std::size_t length = std::min(password.size(), kPasswordBufferSize - 1);
    std::memcpy(buffer, password.data(), length);

    const std::uint32_t* crc = crc32Table();
    std::memcpy(substitution_, kInitialSubstitution, sizeof substitution_);
    std::memcpy(key_, kInitialKeys, sizeof key_);
    // Shuffle the permutation with every pair of password characters.
    for (std::uint32_t round = 0; round < 256; ++round) {
        for (std::size_t i = 0; i < length; i += 2) {
            // Only the low byte of each CRC table entry is used as an index.
            std::uint32_t from = crc[(buffer[i] - round) & 0xFF] & 0xFF;
            const std::uint32_t to = crc[(buffer[i + 1] + round) & 0xFF] & 0xFF;
            // Walks from toward to modulo 256, swapping at each step. For example, from 10, to 12,
            // i 0 swaps 10↔11, then 11↔13, and stops. When from equals to, nothing moves.
            for (std::uint32_t step = 1; from != to; from = (from + 1) & 0xFF, ++step)
                std::swap(substitution_[from], substitution_[(from + i + step) & 0xFF]);
        }
    }
    // Must come before encryptBlock, whose rounds read pairs_.
    buildSubstitutionLookups();
    // Encrypting the password itself leaves the final keys.
    for (std::size_t i = 0; i < length; i += kBlockSize) encryptBlock(buffer + i);
    // Wipes the stack copy of the password.
    std::memset(buffer, 0, sizeof buffer);
}

// Rebuilds the 65536-entry table, 128 KiB, from substitution_. For v 0x0102 the entry is
// substitution_[2] | substitution_[1] << 8.
void Rar20Cipher::buildSubstitutionLookups() {
    pairs_.reset(new std::uint16_t[65536]);
    for (std::uint32_t v = 0; v < 65536; ++v)
        pairs_[v] = static_cast<std::uint16_t>(substitution_[v & 0xFF] | (substitution_[v >> 8] << 8));
}

// Each key absorbs the CRC entries of the four ciphertext bytes whose position modulo 4 equals its
// index.
void Rar20Cipher::stirKeys(Keys& keys, const std::uint8_t* cipherBlock) {
    const std::uint32_t* crc = crc32Table();
    for (int i = 0; i < 16; i += 4) {
        keys[0] ^= crc[cipherBlock[i]];
        keys[1] ^= crc[cipherBlock[i + 1]];
        keys[2] ^= crc[cipherBlock[i + 2]];
        keys[3] ^= crc[cipherBlock[i + 3]];
    }
}

void Rar20Cipher::encryptBlock(std::uint8_t* block) {
    const std::uint16_t* pairs = pairs_.get();
    std::uint32_t a = load32(block) ^ key_[0];
    std::uint32_t b = load32(block + 4) ^ key_[1];
    std::uint32_t c = load32(block + 8) ^ key_[2];
    std::uint32_t d = load32(block + 12) ^ key_[3];
    // Rounds 0, 4, 8 and so on use key_[0]; rounds 1, 5 and so on use key_[1].
    for (int r = 0; r < kRounds; ++r) feistelRound(pairs, key_[r & 3], a, b, c, d);
    // Halves are stored swapped so decryption can reuse feistelRound unchanged.
    store32(block, c ^ key_[0]);
    store32(block + 4, d ^ key_[1]);
    store32(block + 8, a ^ key_[2]);
    store32(block + 12, b ^ key_[3]);
    // Stirs with the ciphertext just written, the same bytes decryption stirs with.
    stirKeys(key_, block);
}

void Rar20Cipher::encrypt(std::uint8_t* data, std::size_t size) {
    // Trailing bytes short of a full block stay unchanged and do not touch the keys.
    for (std::size_t i = 0; i + kBlockSize <= size; i += kBlockSize) encryptBlock(data + i);
}

void Rar20Cipher::decrypt(std::uint8_t* data, std::size_t size) {
    const std::size_t blocks = size / kBlockSize;
    if (blocks < kParallelBlocks) {
        decryptBlocks(key_, data, blocks);
        return;
    }
    // The keys at any block follow from the ciphertext before it alone, so
    // the second half can start at once on another thread.
    const std::size_t half = blocks / 2;
    Keys secondKeys;
    std::memcpy(secondKeys, key_, sizeof key_);
    // Advances a copy of the keys over the first half's ciphertext before any of it is decrypted
    // in place.
    for (std::size_t i = 0; i < half; ++i) stirKeys(secondKeys, data + i * kBlockSize);
    // Captures by reference; join below keeps every captured local alive.
    std::thread second([&] { decryptBlocks(secondKeys, data + half * kBlockSize, blocks - half); });
    decryptBlocks(key_, data, half);
    second.join();
    // The second half ends with the keys for the block after the data, so they replace what the
    // first half left.
    std::memcpy(key_, secondKeys, sizeof key_);
}

void Rar20Cipher::decryptBlocks(Keys& keys, std::uint8_t* data, std::size_t blocks) const {
    // Each block's keys follow from the ciphertext before it, so several
    // blocks can run through the rounds side by side; their round chains are
    // independent and the processor overlaps them.
    constexpr std::size_t kLanes = 8;
    const std::uint16_t* pairs = pairs_.get();  // a local: stores to data may alias members
    std::size_t block = 0;
    // Processes groups of eight blocks; fewer than eight remaining fall to the single-block loop.
    for (; block + kLanes <= blocks; block += kLanes) {
        std::uint8_t* group = data + block * kBlockSize;
        std::uint32_t laneKeys[kLanes][4];
        std::uint32_t a[kLanes], b[kLanes], c[kLanes], d[kLanes];
        for (std::size_t lane = 0; lane < kLanes; ++lane) {
            std::uint8_t* p = group + lane * kBlockSize;
            // Each lane keeps the keys from before its own block, while keys moves on to the next
            // block.
            std::memcpy(laneKeys[lane], keys, sizeof keys);
            a[lane] = load32(p) ^ keys[0];
            b[lane] = load32(p + 4) ^ keys[1];
            c[lane] = load32(p + 8) ^ keys[2];
            d[lane] = load32(p + 12) ^ keys[3];
            // Stirs before decrypting, while p still holds ciphertext.
            stirKeys(keys, p);
        }
        // Rounds run from 31 down to 0, reversing the key order of encryption.
        for (int r = kRounds - 1; r >= 0; --r)
            for (std::size_t lane = 0; lane < kLanes; ++lane)
                feistelRound(pairs, laneKeys[lane][r & 3], a[lane], b[lane], c[lane], d[lane]);
        for (std::size_t lane = 0; lane < kLanes; ++lane) {
            std::uint8_t* p = group + lane * kBlockSize;
            store32(p, c[lane] ^ laneKeys[lane][0]);
            store32(p + 4, d[lane] ^ laneKeys[lane][1]);
            store32(p + 8, a[lane] ^ laneKeys[lane][2]);
            store32(p + 12, b[lane] ^ laneKeys[lane][3]);
        }
    }
    for (; block < blocks; ++block) {
        std::uint8_t* p = data + block * kBlockSize;
        std::uint32_t a = load32(p) ^ keys[0];
        std::uint32_t b = load32(p + 4) ^ keys[1];
        std::uint32_t c = load32(p + 8) ^ keys[2];
        std::uint32_t d = load32(p + 12) ^ keys[3];
        for (int r = kRounds - 1; r >= 0; --r) feistelRound(pairs, keys[r & 3], a, b, c, d);
        std::uint8_t cipherBlock[kBlockSize];
        // The ciphertext is saved because the stores below overwrite it before stirKeys needs it.
        std::memcpy(cipherBlock, p, kBlockSize);
        store32(p, c ^ keys[0]);
        store32(p + 4, d ^ keys[1]);
        store32(p + 8, a ^ keys[2]);
        store32(p + 12, b ^ keys[3]);
        stirKeys(keys, cipherBlock);
    }
}

}  // namespace kelmar
