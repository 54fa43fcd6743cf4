/*
 * Decodes a RAR 1.5 packed stream into the LZ window. run reads flag bytes whose bit patterns
 * pick, for each step, a literal, a long match or a short match. Each of these reads symbols with
 * one of the fixed prefix codes below through decodeStatic. The symbols are ranks into adaptive
 * 16-bit tables, with the value in the high byte and a use count in the low byte, that reorder
 * entries as they are used. Running averages of lengths and ranks pick the code for the next read.
 * Tables and averages carry over between solid entries; flag, escape-mode and repeat state restart
 * on every run call.
 */
#include "io/rar/Unpack15.h"

#include <cstring>

namespace kelmar {

namespace {

// A fixed prefix code of the format: the upper limits of the left-aligned
// codes for each extra bit beyond startBits, and the first symbol per length.
struct StaticCode {
    // Length in bits of the shortest codes; each limit passed adds one bit.
    std::uint32_t startBits;
    // Ascending left-aligned 16-bit bounds: a code of startBits + i bits lies below limits[i] and
    // at or above limits[i - 1].
    const std::uint32_t* limits;
    // Indexed by the full code length in bits, not by i: the symbol of the first code of that
    // length.
    const std::uint32_t* firstSymbol;
};

constexpr std::uint32_t kLimitsL1[] = {0x8000, 0xa000, 0xc000, 0xd000, 0xe000, 0xea00, 0xee00, 0xf000, 0xf200, 0xf200, 0xffff};
constexpr std::uint32_t kFirstL1[] = {0, 0, 0, 2, 3, 5, 7, 11, 16, 20, 24, 32, 32};
constexpr std::uint32_t kLimitsL2[] = {0xa000, 0xc000, 0xd000, 0xe000, 0xea00, 0xee00, 0xf000, 0xf200, 0xf240, 0xffff};
constexpr std::uint32_t kFirstL2[] = {0, 0, 0, 0, 5, 7, 9, 13, 18, 22, 26, 34, 36};
constexpr std::uint32_t kLimitsHf0[] = {0x8000, 0xc000, 0xe000, 0xf200, 0xf200, 0xf200, 0xf200, 0xf200, 0xffff};
constexpr std::uint32_t kFirstHf0[] = {0, 0, 0, 0, 0, 8, 16, 24, 33, 33, 33, 33, 33};
constexpr std::uint32_t kLimitsHf1[] = {0x2000, 0xc000, 0xe000, 0xf000, 0xf200, 0xf200, 0xf7e0, 0xffff};
constexpr std::uint32_t kFirstHf1[] = {0, 0, 0, 0, 0, 0, 4, 44, 60, 76, 80, 80, 127};
constexpr std::uint32_t kLimitsHf2[] = {0x1000, 0x2400, 0x8000, 0xc000, 0xfa00, 0xffff, 0xffff, 0xffff};
constexpr std::uint32_t kFirstHf2[] = {0, 0, 0, 0, 0, 0, 2, 7, 53, 117, 233, 0, 0};
constexpr std::uint32_t kLimitsHf3[] = {0x800, 0x2400, 0xee00, 0xfe80, 0xffff, 0xffff, 0xffff};
constexpr std::uint32_t kFirstHf3[] = {0, 0, 0, 0, 0, 0, 0, 2, 16, 218, 251, 0, 0};
constexpr std::uint32_t kLimitsHf4[] = {0xff00, 0xffff, 0xffff, 0xffff, 0xffff, 0xffff};
constexpr std::uint32_t kFirstHf4[] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0};

// kL1 and kL2 code match lengths, and kHf0 to kHf4 code ranks; readFlags, the near-match rank and
// the escape distance always use kHf2.
constexpr StaticCode kL1 {2, kLimitsL1, kFirstL1};
constexpr StaticCode kL2 {3, kLimitsL2, kFirstL2};
constexpr StaticCode kHf0 {4, kLimitsHf0, kFirstHf0};
constexpr StaticCode kHf1 {5, kLimitsHf1, kFirstHf1};
constexpr StaticCode kHf2 {5, kLimitsHf2, kFirstHf2};
constexpr StaticCode kHf3 {6, kLimitsHf3, kFirstHf3};
constexpr StaticCode kHf4 {8, kLimitsHf4, kFirstHf4};

// Every limit list ends with 0xffff, above any 0xfff0-masked field, so the
// scan stops within the list.
std::uint32_t decodeStatic(PackedInput& input, const StaticCode& code) {
    // Only the top 12 bits of the next 16 are compared against the limits.
    const std::uint32_t field = input.peek16() & 0xFFF0;
    std::uint32_t bits = code.startBits;
    std::uint32_t i = 0;
    while (code.limits[i] <= field) {
        ++i;
        ++bits;
    }
    // Consumes exactly the code's length; the rest of the peeked bits stay for the next read.
    input.skip(bits);
    // With kL1 and field 0x9000, 0x8000 <= 0x9000 < 0xa000 stops at i = 1 with 3 bits, giving
    // ((0x9000 - 0x8000) >> 13) + kFirstL1[3] = 0 + 2 = 2. Field 0x4000 stops at i = 0 with 2 bits
    // and gives (0x4000 >> 14) + 0 = 1.
    return ((field - (i ? code.limits[i - 1] : 0)) >> (16 - bits)) + code.firstSymbol[bits];
}

// The short-match length codes (8-bit patterns and their bit counts) for
// short and for long average match lengths. One entry of each takes 3 or 4
// bits depending on a flag the stream toggles.
constexpr std::uint32_t kShortCodeCount = 15;
constexpr std::uint32_t kShortLen1[] = {1, 3, 4, 4, 5, 6, 7, 8, 8, 4, 4, 5, 6, 6, 4};
constexpr std::uint32_t kShortXor1[] = {0, 0xa0, 0xd0, 0xe0, 0xf0, 0xf8, 0xfc, 0xfe, 0xff, 0xc0, 0x80, 0x90, 0x98, 0x9c, 0xb0};
constexpr std::uint32_t kShortLen2[] = {2, 3, 3, 3, 4, 4, 5, 6, 6, 4, 4, 5, 6, 6, 4};
constexpr std::uint32_t kShortXor2[] = {0, 0x40, 0x60, 0xa0, 0xd0, 0xe0, 0xf0, 0xf8, 0xfc, 0xc0, 0x80, 0x90, 0x98, 0x9c, 0xb0};
constexpr std::uint32_t kToggledSlot1 = 1;
constexpr std::uint32_t kToggledSlot2 = 3;

}  // namespace

// chSet_ and chSetB_ start with value i at rank i, chSetA_ holds plain distances 0-255, and
// chSetC_ holds flag byte (256 - i) & 0xFF at rank i, so rank 0 holds 0 and rank 1 holds 0xFF.
// Only chSetB_ gets counts and slot pointers from rebalance here; the others start with every
// count and pointer at 0.
void Unpack15::resetTables() {
    for (std::uint32_t i = 0; i < 256; ++i) {
        chSet_[i] = chSetB_[i] = static_cast<std::uint16_t>(i << 8);
        chSetA_[i] = static_cast<std::uint16_t>(i);
        chSetC_[i] = static_cast<std::uint16_t>(((~i + 1) & 0xFF) << 8);
    }
    std::memset(nToPl_, 0, sizeof nToPl_);
    std::memset(nToPlB_, 0, sizeof nToPlB_);
    std::memset(nToPlC_, 0, sizeof nToPlC_);
    rebalance(chSetB_, nToPlB_);
}

// Equal nhfb_ and nlzb_ give the one-bit flag code to literals first.
void Unpack15::resetStatistics() {
    avrPlcB_ = avrLn1_ = avrLn2_ = avrLn3_ = numHuf_ = buf60_ = 0;
    avrPlc_ = 0x3500;
    maxDist3_ = 0x2001;
    nhfb_ = nlzb_ = 0x80;
}

// Gives the 256 ranks fresh counts in blocks of 32: 7 for ranks 0-31, down to 0 for ranks 224-255.
// It points numToPlace[c] at the first rank of the block with count c, so [7] = 0, [6] = 32 and
// [0] = 224, with all higher counts at 0. Values in the high bytes are kept.
void Unpack15::rebalance(std::uint16_t* charSet, std::uint8_t* numToPlace) {
    for (int group = 7; group >= 0; --group)
        for (int j = 0; j < 32; ++j, ++charSet)
            *charSet = static_cast<std::uint16_t>((*charSet & ~0xFF) | group);
    std::memset(numToPlace, 0, 256);
    for (int i = 6; i >= 0; --i) numToPlace[i] = static_cast<std::uint8_t>((7 - i) * 32);
}

// Pushes the distance into the four-entry ring, overwriting the oldest, and records the pair for
// repeat codes before copying.
void Unpack15::remember(LzHistory& lz, std::uint32_t length, std::uint32_t distance) {
    lz.oldDistance[lz.oldDistancePtr++] = distance;
    lz.oldDistancePtr &= 3;
    lz.lastLength = length;
    lz.lastDistance = distance;
    lz.copy(length, distance);
}

// Decodes a rank with kHf2 and takes the flag byte there. It then bumps that entry's count and
// swaps it into the slot nToPlC_ hands out for its old count, advancing that pointer. A count that
// wraps from 0xFF to 0 triggers rebalance and a retry with the fresh counts.
void Unpack15::readFlags(PackedInput& input) {
    const std::uint32_t place = decodeStatic(input, kHf2);
    if (place >= 256) return;  // only a damaged stream gets here
    std::uint32_t flags, newPlace;
    for (;;) {
        flags = chSetC_[place];
        flagBuf_ = flags >> 8;
        newPlace = nToPlC_[flags++ & 0xFF]++;
        if ((flags & 0xFF) != 0) break;
        rebalance(chSetC_, nToPlC_);
    }
    // The entry displaced from newPlace takes the decoded rank, and the updated entry lands at
    // newPlace.
    chSetC_[place] = chSetC_[newPlace];
    chSetC_[newPlace] = static_cast<std::uint16_t>(flags);
}

// Handles the flag pattern 00. It covers repeats of the last match, matches at one of the four
// kept distances, far matches with a 15-bit distance, and near matches whose distance comes from
// the chSetA_ ranking. It returns false only when the next byte fits none of the 15 patterns.
bool Unpack15::shortMatch(LzHistory& lz, PackedInput& input) {
    numHuf_ = 0;
    std::uint32_t field = input.peek16();
    // After two repeat codes in a row, one bit decides. Set repeats the last match yet again;
    // clear falls through to the normal patterns, read from the bits after it.
    if (lCount_ == 2) {
        input.skip(1);
        if (field >= 0x8000) {
            lz.copy(lz.lastLength, lz.lastDistance);
            return true;
        }
        field <<= 1;
        lCount_ = 0;
    }
    field = (field >> 8) & 0xFF;

    // Below 37 the first table set is used, in which index 0 takes a one-bit code.
    const bool shortAverage = avrLn1_ < 37;
    const std::uint32_t* lengths = shortAverage ? kShortLen1 : kShortLen2;
    const std::uint32_t* patterns = shortAverage ? kShortXor1 : kShortXor2;
    const std::uint32_t toggled = shortAverage ? kToggledSlot1 : kToggledSlot2;
    std::uint32_t length = 0;
    std::uint32_t bits = 0;
    for (; length < kShortCodeCount; ++length) {
        // A code matches when its top bits equal the pattern's. With buf60_ = 0 and field 0xA5,
        // slot 0 fails on the top bit, and slot 1 (3 bits, mask 0xE0) gives (0xA5 ^ 0xA0) & 0xE0 =
        // 0, so length is 1. buf60_ widens the toggled slot to 4 bits.
        bits = length == toggled ? buf60_ + 3 : lengths[length];
        if (((field ^ patterns[length]) & ~(0xFFu >> bits) & 0xFF) == 0) break;
    }
    if (length == kShortCodeCount) return false;
    input.skip(bits);

    if (length >= 9) {
        // Index 9 repeats the last match and counts toward the two-repeat rule above.
        if (length == 9) {
            ++lCount_;
            lz.copy(lz.lastLength, lz.lastDistance);
            return true;
        }
        // Index 14 takes length 5 and up from kL2 and the next 15 bits as the distance with bit 15
        // forced, so 0x8000-0xFFFF. The ring of old distances is left alone.
        if (length == 14) {
            lCount_ = 0;
            length = decodeStatic(input, kL2) + 5;
            const std::uint32_t distance = (input.peek16() >> 1) | 0x8000;
            input.skip(15);
            lz.lastLength = length;
            lz.lastDistance = distance;
            lz.copy(length, distance);
            return true;
        }
        lCount_ = 0;
        const std::uint32_t saved = length;
        // Indices 10-13 reuse a kept distance: 10 takes the newest (ptr - 1), and 13 takes ptr -
        // 4, which is the oldest.
        const std::uint32_t distance = lz.oldDistance[(lz.oldDistancePtr - (length - 9)) & 3];
        length = decodeStatic(input, kL1) + 2;
        // Length 0x101 after index 10 is a control code: it flips the width of the toggled slot
        // and outputs nothing.
        if (length == 0x101 && saved == 10) {
            buf60_ ^= 1;
            return true;
        }
        // Length grows by one past 256 and by one more at or past maxDist3_, which longMatch sets.
        if (distance > 256) ++length;
        if (distance >= maxDist3_) ++length;
        remember(lz, length, distance);
        return true;
    }

    lCount_ = 0;
    // Indices 0-8 are near matches; avrLn1_ is their running average, decaying by 1/16 per match.
    avrLn1_ += length;
    avrLn1_ -= avrLn1_ >> 4;
    // The distance ranking moves each used entry one rank toward 0 by swapping it with its
    // neighbour. Values stay 0-255, so distances are 1-256 and lengths 2-10.
    std::uint32_t place = decodeStatic(input, kHf2) & 0xFF;
    std::uint32_t distance = chSetA_[place];
    if (place != 0) {
        --place;
        chSetA_[place + 1] = chSetA_[place];
        chSetA_[place] = static_cast<std::uint16_t>(distance);
    }
    remember(lz, length + 2, distance + 1);
    return true;
}

// Each long match raises nlzb_ by 16; past 0xFF it restarts at 0x90 and halves nhfb_. The two
// counters thus track whether long matches or literals came more often lately.
void Unpack15::longMatch(LzHistory& lz, PackedInput& input) {
    numHuf_ = 0;
    nlzb_ += 16;
    if (nlzb_ > 0xFF) {
        nlzb_ = 0x90;
        nhfb_ >>= 1;
    }
    const std::uint32_t oldAvr2 = avrLn2_;

    std::uint32_t length;
    std::uint32_t field = input.peek16();
    // The length code follows avrLn2_: kL2 from 122, kL1 from 64, otherwise a count of leading
    // zero bits. Field 0x2000 gives 2 and consumes 3 bits; with 8 or more zeros the whole 16-bit
    // field is the length.
    if (avrLn2_ >= 122) {
        length = decodeStatic(input, kL2);
    } else if (avrLn2_ >= 64) {
        length = decodeStatic(input, kL1);
    } else if (field < 0x100) {
        length = field;
        input.skip(16);
    } else {
        for (length = 0; ((field << length) & 0x8000) == 0; ++length) {
        }
        input.skip(length + 1);
    }
    avrLn2_ += length;
    avrLn2_ -= avrLn2_ >> 5;

    // The rank code widens as avrPlcB_, the average of ranks decaying by 1/256, grows.
    const StaticCode& placeCode = avrPlcB_ > 0x28FF ? kHf2 : avrPlcB_ > 0x6FF ? kHf1 : kHf0;
    const std::uint32_t place = decodeStatic(input, placeCode);
    avrPlcB_ += place;
    avrPlcB_ -= avrPlcB_ >> 8;

    std::uint32_t distance, newPlace;
    // Same count-and-swap step as readFlags, on chSetB_, rebalancing when a count wraps to 0.
    for (;;) {
        distance = chSetB_[place & 0xFF];
        newPlace = nToPlB_[distance++ & 0xFF]++;
        if (distance & 0xFF) break;
        rebalance(chSetB_, nToPlB_);
    }
    chSetB_[place & 0xFF] = chSetB_[newPlace];
    chSetB_[newPlace] = static_cast<std::uint16_t>(distance);

    // The ranked byte forms the distance's high part and 7 stream bits the low part. High byte
    // 0x12 and next byte 0xAB give 0x12AB >> 1 = 0x955, so only 7 bits are consumed.
    distance = ((distance & 0xFF00) | (input.peek16() >> 8)) >> 1;
    input.skip(7);

    const std::uint32_t oldAvr3 = avrLn3_;
    // avrLn3_ counts shortest matches at moderate distances, with decay 1/256, and falls by one
    // otherwise; coded lengths 1 and 4 leave it unchanged.
    if (length != 1 && length != 4) {
        if (length == 0 && distance <= maxDist3_) {
            ++avrLn3_;
            avrLn3_ -= avrLn3_ >> 8;
        } else if (avrLn3_ > 0) {
            --avrLn3_;
        }
    }
    // Coded lengths start at 3, with one more at or past maxDist3_ and 8 more for distances up to
    // 256.
    length += 3;
    if (distance >= maxDist3_) ++length;
    if (distance <= 256) length += 8;
    // The bound uses the averages from before this match and the literal rank average; it applies
    // from the next match on.
    maxDist3_ = (oldAvr3 > 0xB0 || (avrPlc_ >= 0x2A00 && oldAvr2 < 0x40)) ? 0x7F00 : 0x2001;
    remember(lz, length, distance);
}

// In escape mode, rank 0 with a 16-bit field up to 0xFFF is an escape. Every other rank shifts
// down by one, with rank 0 then read as 0xFF.
void Unpack15::literal(LzHistory& lz, PackedInput& input) {
    const std::uint32_t field = input.peek16();
    const StaticCode& code = avrPlc_ > 0x75FF ? kHf4
                           : avrPlc_ > 0x5DFF ? kHf3
                           : avrPlc_ > 0x35FF ? kHf2
                           : avrPlc_ > 0x0DFF ? kHf1
                                              : kHf0;
    std::int32_t place = static_cast<std::int32_t>(decodeStatic(input, code) & 0xFF);
    if (stMode_) {
        if (place == 0 && field > 0xFFF) place = 0x100;
        if (--place == -1) {
            const std::uint32_t escape = input.peek16();
            input.skip(1);
            // A set escape bit ends escape mode. A clear one gives a 3- or 4-byte match whose
            // distance is a kHf2 value as the upper part plus 5 more bits, not entered in the
            // ring.
            if (escape & 0x8000) {
                numHuf_ = stMode_ = 0;
                return;
            }
            const std::uint32_t length = (escape & 0x4000) ? 4 : 3;
            input.skip(1);
            std::uint32_t distance = decodeStatic(input, kHf2);
            distance = (distance << 5) | (input.peek16() >> 11);
            input.skip(5);
            lz.copy(length, distance);
            return;
        }
    } else if (numHuf_++ >= 16 && flagsCount_ == 0) {
        stMode_ = 1;
    }
    // avrPlc_ decays by 1/256, and nhfb_ mirrors what longMatch does with nlzb_.
    avrPlc_ += static_cast<std::uint32_t>(place);
    avrPlc_ -= avrPlc_ >> 8;
    nhfb_ += 16;
    if (nhfb_ > 0xFF) {
        nhfb_ = 0x90;
        nlzb_ >>= 1;
    }

    lz.putByte(static_cast<std::uint8_t>(chSet_[place] >> 8));

    std::uint32_t current, newPlace;
    // Counts in this table may not pass 0xA1: a higher one triggers rebalance and a retry.
    for (;;) {
        current = chSet_[place];
        newPlace = nToPl_[current++ & 0xFF]++;
        if ((current & 0xFF) <= 0xA1) break;
        rebalance(chSet_, nToPl_);
    }
    chSet_[place] = chSet_[newPlace];
    chSet_[newPlace] = static_cast<std::uint16_t>(current);
}

// Only a non-solid entry resets tables and averages.
bool Unpack15::run(LzHistory& lz, PackedInput& input, bool solid) {
    if (!solid) {
        resetStatistics();
        resetTables();
    }
    flagsCount_ = 0;
    flagBuf_ = 0;
    stMode_ = 0;
    lCount_ = 0;

    input.refill();
    if (lz.left > 0) {
        // The first flag byte is read up front with a count of 8, since the loop decrements before
        // each bit.
        readFlags(input);
        flagsCount_ = 8;
    }
    while (lz.left > 0) {
        input.refill();
        if (input.consumedPastEnd()) return false;
        // flush(false) passes finished output on; its refusal ends decoding.
        if (!lz.flush(false)) return false;
        if (stMode_) {
            literal(lz, input);
            continue;
        }
        // A count below 0 means all 8 bits are used; the new byte gets 7 because one of its bits
        // is taken at once.
        if (--flagsCount_ < 0) {
            readFlags(input);
            flagsCount_ = 7;
        }
        // Flag 1 goes to whichever of long match and literal has the larger counter, literal on a
        // tie; 01 goes to the other and 00 to shortMatch.
        if (flagBuf_ & 0x80) {
            flagBuf_ <<= 1;
            if (nlzb_ > nhfb_) longMatch(lz, input);
            else literal(lz, input);
            continue;
        }
        flagBuf_ <<= 1;
        if (--flagsCount_ < 0) {
            readFlags(input);
            flagsCount_ = 7;
        }
        if (flagBuf_ & 0x80) {
            flagBuf_ <<= 1;
            if (nlzb_ > nhfb_) literal(lz, input);
            else longMatch(lz, input);
        } else {
            flagBuf_ <<= 1;
            if (!shortMatch(lz, input)) return false;
        }
    }
    return lz.flush(true);
}

}  // namespace kelmar
