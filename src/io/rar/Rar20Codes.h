#pragma once
// The slot tables of RAR 2.0 compression: the base value and the number of
// extra bits of each match length slot and distance slot, and of the short
// (length 2) distances.

#include <cstdint>

namespace kelmar::rar20 {

inline constexpr std::uint8_t kLengthBase[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 14, 16, 20, 24, 28, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224};
inline constexpr std::uint8_t kLengthBits[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};
inline constexpr std::uint32_t kDistanceBase[] = {
    0, 1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64, 96, 128, 192, 256, 384, 512, 768, 1024, 1536, 2048, 3072,
    4096, 6144, 8192, 12288, 16384, 24576, 32768, 49152, 65536, 98304, 131072, 196608, 262144, 327680,
    393216, 458752, 524288, 589824, 655360, 720896, 786432, 851968, 917504, 983040};
inline constexpr std::uint8_t kDistanceBits[] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10,
                                                 11, 11, 12, 12, 13, 13, 14, 14, 15, 15, 16, 16, 16, 16, 16, 16, 16, 16,
                                                 16, 16, 16, 16, 16, 16};
inline constexpr std::uint8_t kShortDistanceBase[] = {0, 4, 8, 16, 32, 64, 128, 192};
inline constexpr std::uint8_t kShortDistanceBits[] = {2, 2, 3, 4, 5, 6, 6, 6};

// Symbols of the main code beyond the 256 literals.
inline constexpr std::uint32_t kRepeatLast = 256;        // repeat the last match
inline constexpr std::uint32_t kFirstOldDistance = 257;  // 257-260: one of the last four distances
inline constexpr std::uint32_t kFirstShortMatch = 261;   // 261-268: length 2, short distance
inline constexpr std::uint32_t kNewTables = 269;
inline constexpr std::uint32_t kFirstLongMatch = 270;
inline constexpr std::uint32_t kAudioNewTables = 256;    // in an audio channel's code

}  // namespace kelmar::rar20
