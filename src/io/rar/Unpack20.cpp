/*
 * Decodes RAR 2.0 packed data into the LZ window in two modes. readTables reads a header, a
 * 19-symbol code for code lengths, and then the lengths of either the three LZ tables or one audio
 * table per channel, each as a delta modulo 16 against the previous table. run then decodes until
 * lz.left reaches 0. In LZ mode main symbols become literals, matches or table switches; in audio
 * mode each symbol is a prediction error that decodeAudio turns into a byte, with channels taking
 * turns. Tables, old lengths, kept distances and predictors carry over to the next solid entry.
 */
#include "io/rar/Unpack20.h"

#include "io/rar/Rar20Codes.h"

#include <cstdlib>
#include <cstring>

namespace kelmar {

using namespace rar20;

// Clears everything a solid entry would inherit; the audio tables are rebuilt from a table of zero
// lengths.
void Unpack20::reset() {
    tablesRead_ = false;
    audioBlock_ = false;
    channelDelta_ = 0;
    currentChannel_ = 0;
    channelCount_ = 1;
    for (auto& c : channels_) c = AudioChannel {};
    std::memset(oldTable_, 0, sizeof oldTable_);
    const std::uint8_t none[kAudioSymbols] = {};
    for (auto& table : audio_) table.build(none, kAudioSymbols);
}

// Zero extra bits returns 0 without reading from the input.
std::uint32_t Unpack20::extraBits(PackedInput& input, std::uint32_t bits) { return bits ? input.take(bits) : 0; }

// Puts the newest distance into the four-slot ring and records the pair for repeat codes before
// copying.
void Unpack20::copy(LzHistory& lz, std::uint32_t length, std::uint32_t distance) {
    lz.lastDistance = distance;
    lz.oldDistance[lz.oldDistancePtr++] = distance;
    lz.oldDistancePtr &= 3;
    lz.lastLength = length;
    lz.copy(length, distance);
}

bool Unpack20::readTables(PackedInput& input) {
    input.refill();
    if (input.consumedPastEnd()) return false;
    const std::uint32_t field = input.peek16();
    // Header bit 15 selects audio mode; a clear bit 14 discards the previous lengths, so the
    // deltas below become absolute.
    audioBlock_ = (field & 0x8000) != 0;
    if (!(field & 0x4000)) std::memset(oldTable_, 0, sizeof oldTable_);
    input.skip(2);

    std::uint32_t tableSize;
    if (audioBlock_) {
        // Bits 13-12 give 1 to 4 channels; a channel cursor past the new count restarts at 0.
        channelCount_ = ((field >> 12) & 3) + 1;
        if (currentChannel_ >= channelCount_) currentChannel_ = 0;
        input.skip(2);
        tableSize = kAudioSymbols * channelCount_;
    } else {
        // In LZ mode the main, distance and repeat lengths are read as one run of 374 entries.
        tableSize = kMainSymbols + kDistanceSymbols + kRepeatSymbols;
    }

    std::uint8_t codeLengths[kLengthCodeSymbols];
    for (auto& length : codeLengths) length = static_cast<std::uint8_t>(input.take(4));
    lengthCodes_.build(codeLengths, kLengthCodeSymbols);

    std::uint8_t table[kAudioSymbols * kMaxChannels];
    for (std::uint32_t i = 0; i < tableSize;) {
        input.refill();
        if (input.consumedPastEnd()) return false;
        const std::uint32_t symbol = lengthCodes_.decode(input);
        if (symbol < 16) {
            // Old length 14 and symbol 5 give (5 + 14) & 0xF = 3.
            table[i] = static_cast<std::uint8_t>((symbol + oldTable_[i]) & 0xF);
            ++i;
        } else if (symbol == 16) {
            // Repeat the previous length 3-6 times.
            std::uint32_t n = input.take(2) + 3;
            // A repeat with no previous entry fails.
            if (i == 0) return false;
            // Runs stop at tableSize, and any surplus count is dropped.
            for (; n > 0 && i < tableSize; --n, ++i) table[i] = table[i - 1];
        } else {
            // Zeros: 3-10 times, or 11-138 times.
            std::uint32_t n = symbol == 17 ? input.take(3) + 3 : input.take(7) + 11;
            for (; n > 0 && i < tableSize; --n) table[i++] = 0;
        }
    }
    tablesRead_ = true;
    if (input.consumedPastEnd()) return false;
    if (audioBlock_) {
        for (std::uint32_t c = 0; c < channelCount_; ++c) audio_[c].build(table + c * kAudioSymbols, kAudioSymbols);
    } else {
        main_.build(table, kMainSymbols);
        distance_.build(table + kMainSymbols, kDistanceSymbols);
        repeat_.build(table + kMainSymbols + kDistanceSymbols, kRepeatSymbols);
    }
    // Kept as the base for the next table's deltas; in LZ mode, entries past 374 keep their old
    // values.
    std::memcpy(oldTable_, table, tableSize);
    return true;
}

// Needs 5 buffered bytes; a decoded symbol that is not a table switch is consumed and ignored.
void Unpack20::readTrailingTables(PackedInput& input) {
    input.refill();
    if (input.bytesLeftInBuffer() < 5) return;
    const std::uint32_t symbol = audioBlock_ ? audio_[currentChannel_].decode(input) : main_.decode(input);
    if (symbol == (audioBlock_ ? kAudioNewTables : kNewTables)) readTables(input);
}

// Predicts the next byte of the current channel from its last byte, its last four deltas and the
// delta of the channel decoded last, then subtracts the coded error: prediction 100 and delta 3
// give 97. The error, times 8, is also scored against eleven variants, each of which moves one
// coefficient by one, for the update below.
std::uint8_t Unpack20::decodeAudio(std::int32_t delta) {
    AudioChannel& v = channels_[currentChannel_];
    ++v.byteCount;
    v.d[3] = v.d[2];
    v.d[2] = v.d[1];
    // d[1] becomes the change between the two latest deltas rather than an older delta.
    v.d[1] = v.lastDelta - v.d[0];
    v.d[0] = v.lastDelta;
    std::int32_t predicted = 8 * v.lastChar + v.k[0] * v.d[0] + v.k[1] * v.d[1] + v.k[2] * v.d[2] +
                             v.k[3] * v.d[3] + v.k[4] * channelDelta_;
    predicted = (predicted >> 3) & 0xFF;
    const std::int32_t value = predicted - delta;

    const std::int32_t d = static_cast<std::int8_t>(delta) * 8;
    v.dif[0] += std::abs(d);
    v.dif[1] += std::abs(d - v.d[0]);
    v.dif[2] += std::abs(d + v.d[0]);
    v.dif[3] += std::abs(d - v.d[1]);
    v.dif[4] += std::abs(d + v.d[1]);
    v.dif[5] += std::abs(d - v.d[2]);
    v.dif[6] += std::abs(d + v.d[2]);
    v.dif[7] += std::abs(d - v.d[3]);
    v.dif[8] += std::abs(d + v.d[3]);
    v.dif[9] += std::abs(d - channelDelta_);
    v.dif[10] += std::abs(d + channelDelta_);

    // channelDelta_ is shared, so each channel's prediction uses the delta the previous channel
    // just produced. lastChar keeps the untruncated value, from -255 to 255, while the return
    // keeps only its low byte.
    channelDelta_ = v.lastDelta = static_cast<std::int8_t>(value - v.lastChar);
    v.lastChar = value;

    // Every 32 bytes, nudge the coefficient whose variant would have erred least.
    if ((v.byteCount & 0x1F) == 0) {
        std::uint32_t minDif = v.dif[0];
        std::uint32_t best = 0;
        v.dif[0] = 0;
        for (std::uint32_t i = 1; i < 11; ++i) {
            if (v.dif[i] < minDif) {
                minDif = v.dif[i];
                best = i;
            }
            v.dif[i] = 0;
        }
        if (best != 0) {
            // dif[1] and dif[2] adjust k[0], up to dif[9] and dif[10] for k[4]. Odd indices lower
            // the coefficient to no less than -17; even ones raise it to at most 16.
            std::int32_t& k = v.k[(best - 1) / 2];
            if (best % 2 == 1) {
                if (k >= -16) --k;
            } else if (k < 16) {
                ++k;
            }
        }
    }
    return static_cast<std::uint8_t>(value);
}

bool Unpack20::run(LzHistory& lz, PackedInput& input, bool solid) {
    if (!solid) reset();
    input.refill();
    // A solid entry reuses the tables it inherits, unless none were read yet.
    if ((!solid || !tablesRead_) && !readTables(input)) return false;

    while (lz.left > 0) {
        input.refill();
        if (input.consumedPastEnd()) return false;
        if (!lz.flush(false)) return false;

        if (audioBlock_) {
            const std::uint32_t symbol = audio_[currentChannel_].decode(input);
            if (symbol == kAudioNewTables) {
                if (!readTables(input)) return false;
                continue;
            }
            lz.putByte(decodeAudio(static_cast<std::int32_t>(symbol)));
            // Channels take turns byte by byte.
            if (++currentChannel_ == channelCount_) currentChannel_ = 0;
            continue;
        }

        const std::uint32_t symbol = main_.decode(input);
        if (symbol < 256) {
            lz.putByte(static_cast<std::uint8_t>(symbol));
        } else if (symbol >= kFirstLongMatch) {
            const std::uint32_t slot = symbol - kFirstLongMatch;
            // Long matches gain one length at distance 0x2000 and one more at 0x40000.
            std::uint32_t length = kLengthBase[slot] + 3 + extraBits(input, kLengthBits[slot]);
            const std::uint32_t distanceSlot = distance_.decode(input);
            std::uint32_t distance = kDistanceBase[distanceSlot] + 1 + extraBits(input, kDistanceBits[distanceSlot]);
            if (distance >= 0x2000) {
                ++length;
                if (distance >= 0x40000) ++length;
            }
            copy(lz, length, distance);
        } else if (symbol == kNewTables) {
            if (!readTables(input)) return false;
        } else if (symbol == kRepeatLast) {
            // Repeating the last match also pushes its distance into the ring again.
            copy(lz, lz.lastLength, lz.lastDistance);
        } else if (symbol < kFirstShortMatch) {
            // 257 is the latest distance, 260 the oldest of the four kept.
            const std::uint32_t distance = lz.oldDistance[(lz.oldDistancePtr - 1 - (symbol - kFirstOldDistance)) & 3];
            const std::uint32_t slot = repeat_.decode(input);
            std::uint32_t length = kLengthBase[slot] + 2 + extraBits(input, kLengthBits[slot]);
            // Kept-distance matches gain length at 0x101, 0x2000 and 0x40000.
            if (distance >= 0x101) {
                ++length;
                if (distance >= 0x2000) {
                    ++length;
                    if (distance >= 0x40000) ++length;
                }
            }
            copy(lz, length, distance);
        } else {
            const std::uint32_t slot = symbol - kFirstShortMatch;
            const std::uint32_t distance = kShortDistanceBase[slot] + 1 + extraBits(input, kShortDistanceBits[slot]);
            // Short matches are always 2 bytes.
            copy(lz, 2, distance);
        }
    }
    readTrailingTables(input);
    return lz.flush(true);
}

}  // namespace kelmar
