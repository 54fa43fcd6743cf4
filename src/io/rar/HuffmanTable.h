#pragma once
// A canonical prefix code as RAR 2.0 transmits it: one bit length (0-15) per
// symbol, codes assigned by length and then by symbol order. Decoding never
// fails: a damaged table or stream decodes to some symbol, and the caller's
// bounds and checksums catch the damage.

#include "io/rar/PackedInput.h"

#include <cstdint>
#include <vector>

namespace kelmar {

class HuffmanTable {
public:
    static constexpr int kMaxLength = 15;

    void build(const std::uint8_t* lengths, std::size_t count);
    std::uint32_t decode(PackedInput& input) const;

private:
    static constexpr int kQuickBits = 10;

    // limit_[n]: first left-aligned 16-bit code beyond the codes of n bits.
    std::uint32_t limit_[kMaxLength + 1] = {};
    // firstIndex_[n]: index in symbols_ of the first code of n bits.
    std::uint32_t firstIndex_[kMaxLength + 1] = {};
    std::vector<std::uint16_t> symbols_ = std::vector<std::uint16_t>(1, 0);
    std::uint8_t quickLength_[1 << kQuickBits] = {};
    std::uint16_t quickSymbol_[1 << kQuickBits] = {};
};

}  // namespace kelmar
