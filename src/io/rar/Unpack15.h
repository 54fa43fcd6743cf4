#pragma once
// RAR 1.5 decompression: LZ77 matches and literals coded with adaptive
// (move-to-front style) tables instead of transmitted Huffman codes.

#include "io/rar/LzHistory.h"
#include "io/rar/PackedInput.h"

#include <cstdint>

namespace kelmar {

class Unpack15 {
public:
    Unpack15() {
        resetTables();
        resetStatistics();
    }

    // Decodes lz.left bytes into the window; false when the data is damaged
    // or ends early, or the sink refused the output.
    bool run(LzHistory& lz, PackedInput& input, bool solid);

private:
    void resetTables();
    void resetStatistics();
    void readFlags(PackedInput& input);
    bool shortMatch(LzHistory& lz, PackedInput& input);
    void longMatch(LzHistory& lz, PackedInput& input);
    void literal(LzHistory& lz, PackedInput& input);
    static void rebalance(std::uint16_t* charSet, std::uint8_t* numToPlace);
    void remember(LzHistory& lz, std::uint32_t length, std::uint32_t distance);

    std::uint16_t chSet_[256], chSetA_[256], chSetB_[256], chSetC_[256];
    std::uint8_t nToPl_[256], nToPlB_[256], nToPlC_[256];
    std::uint32_t avrPlc_ = 0, avrPlcB_ = 0, avrLn1_ = 0, avrLn2_ = 0, avrLn3_ = 0;
    std::uint32_t buf60_ = 0, numHuf_ = 0, stMode_ = 0, lCount_ = 0;
    std::int32_t flagsCount_ = 0;
    std::uint32_t flagBuf_ = 0;
    std::uint32_t nhfb_ = 0, nlzb_ = 0, maxDist3_ = 0;
};

}  // namespace kelmar
