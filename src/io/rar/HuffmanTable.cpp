/*
 * Builds the decoding tables of a canonical code from per-symbol bit lengths; build must run
 * before decode. limit_ holds left-aligned 16-bit bounds per length. A 1024-entry table resolves
 * every code of at most 10 bits in one lookup, and longer codes are found by scanning limit_.
 */
#include "io/rar/HuffmanTable.h"

#include <algorithm>

namespace kelmar {

void HuffmanTable::build(const std::uint8_t* lengths, std::size_t count) {
    std::uint32_t lengthCount[kMaxLength + 1] = {};
    // Masking keeps each length in 0-15 so the count index stays in range. Unused symbols (length
    // 0) are then dropped.
    for (std::size_t i = 0; i < count; ++i) ++lengthCount[lengths[i] & 0xF];
    lengthCount[0] = 0;

    std::uint32_t upper = 0;
    limit_[0] = 0;
    firstIndex_[0] = 0;
    for (int n = 1; n <= kMaxLength; ++n) {
        upper += lengthCount[n];
        // Lengths {1,2,2} give limit_[1] = 1<<15 = 0x8000 (code 0). They give limit_[2] = 4<<14 =
        // 0x10000 (codes 10, 11).
        limit_[n] = upper << (16 - n);
        upper *= 2;
        firstIndex_[n] = firstIndex_[n - 1] + lengthCount[n - 1];
    }

    // There is always at least one slot, so decode's fallback symbols_[0] exists even for count 0.
    symbols_.assign(std::max<std::size_t>(count, 1), 0);
    std::uint32_t next[kMaxLength + 1];
    std::copy(std::begin(firstIndex_), std::end(firstIndex_), next);
    for (std::size_t i = 0; i < count; ++i) {
        const int n = lengths[i] & 0xF;
        if (n) symbols_[next[n]++] = static_cast<std::uint16_t>(i);
    }

    int n = 1;
    for (std::uint32_t code = 0; code < (1u << kQuickBits); ++code) {
        const std::uint32_t field = code << (16 - kQuickBits);
        while (n <= kMaxLength && field >= limit_[n]) ++n;
        quickLength_[code] = static_cast<std::uint8_t>(n);
        std::uint16_t symbol = 0;
        if (n <= kMaxLength) {
            const std::uint32_t index = firstIndex_[n] + ((field - limit_[n - 1]) >> (16 - n));
            if (index < count) symbol = symbols_[index];
        }
        quickSymbol_[code] = symbol;
    }
}

std::uint32_t HuffmanTable::decode(PackedInput& input) const {
    const std::uint32_t field = input.peek16() & 0xFFFE;
    if (field < limit_[kQuickBits]) {
        const std::uint32_t code = field >> (16 - kQuickBits);
        input.skip(quickLength_[code]);
        return quickSymbol_[code];
    }
    // A field past limit_[14] is taken as a 15-bit code even if no such code exists.
    int n = kMaxLength;
    for (int k = kQuickBits + 1; k < kMaxLength; ++k)
        if (field < limit_[k]) {
            n = k;
            break;
        }
    input.skip(static_cast<std::uint32_t>(n));
    const std::uint32_t index = firstIndex_[n] + ((field - limit_[n - 1]) >> (16 - n));
    // A damaged table can give an index out of range; symbol 0 is returned instead.
    return index < symbols_.size() ? symbols_[index] : symbols_[0];
}

}  // namespace kelmar
