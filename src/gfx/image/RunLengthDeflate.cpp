/*
 * Compresses bytes into raw deflate blocks by the method of zlib's level 1 with its run-length
 * strategy. Encoder::run scans the input once and emits either a literal or a distance-1 match for
 * each run of a byte repeating the byte before it, collecting at most 2^14 - 1 symbols a block.
 * flushBlock then builds the literal, distance and code-length trees with TreeBuilder, picks the
 * fixed or the dynamic code by size, and writes through BitWriter, least significant bit first.
 * When storing a block would cost no more than coding it, the whole call fails and out is restored
 * to its former size.
 */
#include "gfx/image/RunLengthDeflate.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace kelmar {

namespace {

// The deflate format's alphabets and zlib's limits.
constexpr int kLiterals = 256, kEndBlock = 256, kLengthCodes = 29;
constexpr int kLiteralCodes = kLiterals + 1 + kLengthCodes;  // 286
constexpr int kDistanceCodes = 30, kBitLengthCodes = 19;
// The heap holds every leaf and every inner node: 286 leaves make 285 inner nodes, plus one spare
// slot, for 573 in all.
constexpr int kHeapSize = 2 * kLiteralCodes + 1;
// Data trees have codes of at most 15 bits. Code-length codes have at most 7, because their
// lengths are sent in 3 bits.
constexpr int kMaxBits = 15, kMaxBitLengthBits = 7;
// A match covers 3..258 bytes. Since the distance is always 1, only repeats within this range can
// be coded.
constexpr int kMinMatch = 3, kMaxMatch = 258;
// zlib's symbol buffer at memory level 8 holds 2^14 - 1 symbols a block.
constexpr std::size_t kSymbolsPerBlock = (1u << 14) - 1;
// Code-length symbols: 16 repeats the previous length 3..6 times, 17 sends 3..10 zeros, and 18
// sends 11..138 zeros.
constexpr int kRepeat3To6 = 16, kZeros3To10 = 17, kZeros11To138 = 18;
// The order in which the 19 code-length lengths are sent, so that trailing zero entries can be cut
// off.
constexpr std::uint8_t kBitLengthOrder[kBitLengthCodes] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5,
                                                             11, 4, 12, 3, 13, 2, 14, 1, 15};

// Shared tables built once: the length code for each match length, each code's base and extra
// bits, and the fixed literal/length code.
struct Tables {
    std::array<std::uint8_t, 256> lengthCode{};  // match length - 3 to length code - 257
    std::array<std::uint8_t, kLengthCodes> lengthExtra{};
    std::array<int, kLengthCodes> lengthBase{};  // in match length - 3
    std::array<std::uint16_t, kLiteralCodes + 2> staticLength{};
    std::array<std::uint16_t, kLiteralCodes + 2> staticCode{};
    std::uint16_t staticDistanceCode0 = 0;  // distance code 0 reversed in 5 bits: 0

    Tables() {
        static constexpr std::uint8_t extra[kLengthCodes] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                             2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
        int length = 0;
        // The 28 ranged codes fill all 256 entries. For example, code 8 (one extra bit) has base 8
        // and covers match lengths 11 and 12.
        for (int code = 0; code < kLengthCodes - 1; ++code) {
            lengthBase[code] = length;
            lengthExtra[code] = extra[code];
            for (int n = 0; n < (1 << extra[code]); ++n) lengthCode[length++] = static_cast<std::uint8_t>(code);
        }
        // Length 258 has a code of its own, not the last of code 284's range.
        lengthBase[kLengthCodes - 1] = 255;
        // Overrides the entry that the loop gave to code 27 for length 258.
        lengthCode[255] = kLengthCodes - 1;
        // The fixed code: 0-143 in 8 bits, 144-255 in 9, 256-279 in 7, 280-287 in 8.
        std::array<int, kMaxBits + 2> count{};
        // Lengths are given for all 288 fixed symbols, including 286 and 287, which no data uses;
        // assignCodes then numbers them with maxCode 287.
        for (int n = 0; n < kLiteralCodes + 2; ++n) {
            staticLength[n] = n < 144 ? 8 : n < 256 ? 9 : n < 280 ? 7 : 8;
            ++count[staticLength[n]];
        }
        assignCodes(staticLength.data(), staticCode.data(), kLiteralCodes + 1, count.data());
    }

    // For example, 0b110 in 3 bits becomes 0b011, because Huffman codes are sent from their top
    // bit and the writer sends from the bottom.
    static unsigned reverse(unsigned code, int length) {
        unsigned r = 0;
        for (int i = 0; i < length; ++i, code >>= 1) r = (r << 1) | (code & 1);
        return r;
    }

    // Canonical codes, bit-reversed for sending, from the count of each length.
    static void assignCodes(const std::uint16_t* lengths, std::uint16_t* codes, int maxCode, const int* count) {
        std::array<unsigned, kMaxBits + 1> next{};
        unsigned code = 0;
        for (int bits = 1; bits <= kMaxBits; ++bits) {
            // The first code of each length is the previous length's first code, plus its count,
            // shifted left. For the fixed code, 24 seven-bit codes make the first 8-bit code
            // (0+24)<<1 = 48, and the first 9-bit code is (48+152)<<1 = 400.
            code = (code + static_cast<unsigned>(count[bits - 1])) << 1;
            next[bits] = code;
        }
        // maxCode is inclusive. Symbols of length zero get no code.
        for (int n = 0; n <= maxCode; ++n)
            if (lengths[n] != 0) codes[n] = static_cast<std::uint16_t>(reverse(next[lengths[n]]++, lengths[n]));
    }
};

// Built on first use. Function-local static initialisation runs once, even with several threads.
const Tables& tables() {
    static const Tables t;
    return t;
}

// Bits go out least significant first, as deflate wants, into room made for
// a whole block beforehand. Assumes a little-endian machine.
class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    // Room for `bytes` more bytes.
    void reserve(std::size_t bytes) {
        // Eight bytes of slack past the room asked for, since put() always stores eight bytes at
        // once.
        out_.resize(used_ + bytes + 8);
        // resize may move the storage, so the write pointer is taken again.
        at_ = out_.data() + used_;
    }
    // Whole bytes go out at once, without a branch: all eight bytes of the
    // buffer are stored (little-endian, as the bits run) and the written
    // pointer moves past the complete ones.
    void put(unsigned value, int length) {
        // count_ stays below 8 between calls, so a value of up to 15 bits fits in the 64-bit
        // buffer.
        bits_ |= static_cast<std::uint64_t>(value) << count_;
        count_ += length;
        // The extra bytes past the complete ones are overwritten by the next put, and reserve's
        // slack keeps them in bounds.
        std::memcpy(at_, &bits_, 8);
        // For example, with 5 bits pending and a 7-bit code, count_ becomes 12: one byte moves out
        // and 4 bits stay.
        const int bytes = count_ >> 3;
        at_ += bytes;
        bits_ >>= bytes * 8;
        count_ &= 7;
    }
    // The last byte padded with zero bits; `out` ends with the stream.
    void finish() {
        reserve(8);
        // Writes out the 1..7 remaining bits as one byte. The bits above count_ are already zero,
        // so the padding is zero.
        for (; count_ > 0; count_ -= 8, bits_ >>= 8) *at_++ = static_cast<std::uint8_t>(bits_);
        count_ = 0;
        settle();
    }
    // The bytes written so far become part of `out`.
    void settle() {
        // Trims off the slack so that out holds exactly the complete bytes. Pending bits stay in
        // bits_.
        used_ = static_cast<std::size_t>(at_ - out_.data());
        out_.resize(used_);
        at_ = out_.data() + used_;
    }

private:
    std::vector<std::uint8_t>& out_;
    // These read out_, which is declared first, so writing starts after whatever out already
    // holds.
    std::size_t used_ = out_.size();
    std::uint8_t* at_ = out_.data() + used_;
    std::uint64_t bits_ = 0;
    int count_ = 0;
};

// One Huffman tree as zlib builds it (trees.c): the same heap, the same tie
// rule and the same repair of lengths over the limit, so the same codes.
struct Tree {
    // For inner nodes, freq holds the summed weight of their children. dad links each node to its
    // parent, and length ends as each leaf's code length.
    std::array<std::uint16_t, kHeapSize> freq{}, length{}, dad{}, code{};
    // The highest symbol in use once build has run, fake ones included.
    int maxCode = -1;
};

struct TreeBuilder {
    // A heap of node indices counted from 1. The top end, from heapMax up, collects nodes as they
    // leave the heap.
    std::array<int, kHeapSize + 1> heap{};
    std::array<std::uint8_t, kHeapSize> depth{};
    std::array<int, kMaxBits + 1> bitCount{};
    int heapLength = 0, heapMax = 0;
    // Bit costs of the block under the built codes and under the fixed codes. They are summed over
    // every tree of one block and zeroed by startBlock.
    std::uint64_t optimalLength = 0, staticLength = 0;

    bool smaller(const Tree& t, int n, int m) const {
        // Equal frequencies go to the node of lesser depth, which keeps trees flatter.
        return t.freq[n] < t.freq[m] || (t.freq[n] == t.freq[m] && depth[n] <= depth[m]);
    }

    // Sifts the node at k down until the heap order under smaller() holds again.
    void downHeap(const Tree& t, int k) {
        const int v = heap[k];
        int j = k << 1;
        while (j <= heapLength) {
            if (j < heapLength && smaller(t, heap[j + 1], heap[j])) ++j;
            if (smaller(t, v, heap[j])) break;
            heap[k] = heap[j];
            k = j;
            j <<= 1;
        }
        heap[k] = v;
    }

    // elements: the alphabet's size; fixed: its fixed-code lengths or null;
    // extra: extra bits of the codes from extraBase on.
    void build(Tree& t, int elements, const std::uint16_t* fixed, const std::uint8_t* extra, int extraBase,
               int maxLength) {
        heapLength = 0;
        heapMax = kHeapSize;
        int maxCode = -1;
        for (int n = 0; n < elements; ++n) {
            if (t.freq[n] != 0) {
                // Leaves enter in symbol order, so maxCode ends as the highest used symbol.
                heap[++heapLength] = maxCode = n;
                depth[n] = 0;
            } else {
                t.length[n] = 0;
            }
        }
        // At least two codes, so that every code is at least one bit.
        while (heapLength < 2) {
            // If only symbol 256 is used, symbol 0 is added. With no symbols at all, 0 and then 1
            // are added. With two leaves each code is one bit, so the decrements take back exactly
            // the cost that bitLengths adds for the fake frequency.
            const int node = heap[++heapLength] = maxCode < 2 ? ++maxCode : 0;
            t.freq[node] = 1;
            depth[node] = 0;
            --optimalLength;
            if (fixed) staticLength -= fixed[node];
        }
        t.maxCode = maxCode;
        // Builds the heap by sifting down every parent position, from the last one to the root.
        for (int n = heapLength / 2; n >= 1; --n) downHeap(t, n);
        int node = elements;
        // Joins the two lightest nodes into a new inner node, numbered from `elements` upward.
        // Both nodes go to the heap's top end in the order they were removed.
        do {
            const int n = heap[1];
            heap[1] = heap[heapLength--];
            downHeap(t, 1);
            const int m = heap[1];
            heap[--heapMax] = n;
            heap[--heapMax] = m;
            t.freq[node] = static_cast<std::uint16_t>(t.freq[n] + t.freq[m]);
            depth[node] = static_cast<std::uint8_t>(std::max(depth[n], depth[m]) + 1);
            t.dad[n] = t.dad[m] = static_cast<std::uint16_t>(node);
            heap[1] = node++;
            downHeap(t, 1);
        } while (heapLength >= 2);
        // The root goes last, at heapMax. A parent is always made after its children, so walking
        // up from heapMax reaches each parent before its children.
        heap[--heapMax] = heap[1];
        bitLengths(t, fixed, extra, extraBase, maxLength);
        Tables::assignCodes(t.length.data(), t.code.data(), t.maxCode, bitCount.data());
    }

    void bitLengths(Tree& t, const std::uint16_t* fixed, const std::uint8_t* extra, int extraBase, int maxLength) {
        bitCount.fill(0);
        t.length[heap[heapMax]] = 0;  // the root
        int overflow = 0;
        int h = heapMax + 1;
        for (; h < kHeapSize; ++h) {
            const int n = heap[h];
            // A depth is the parent's plus one. Depths beyond maxLength are cut and counted as
            // overflow, which is repaired below.
            int bits = t.length[t.dad[n]] + 1;
            if (bits > maxLength) bits = maxLength, ++overflow;
            t.length[n] = static_cast<std::uint16_t>(bits);
            // Inner nodes are numbered from `elements` up, above every leaf.
            if (n > t.maxCode) continue;  // not a leaf
            ++bitCount[bits];
            const int extraBits = n >= extraBase ? extra[n - extraBase] : 0;
            const std::uint64_t f = t.freq[n];
            // A code's cost includes its extra bits: a length code with 2 extra bits and a 7-bit
            // code costs 9 bits per use.
            optimalLength += f * static_cast<unsigned>(bits + extraBits);
            if (fixed) staticLength += f * static_cast<unsigned>(fixed[n] + extraBits);
        }
        if (overflow == 0) return;
        // Each round moves one leaf from the deepest level below maxLength down one level, next to
        // an overflowing leaf brought up from maxLength. The counts then fit a full tree with two
        // overflows fewer.
        do {
            int bits = maxLength - 1;
            while (bitCount[bits] == 0) --bits;
            --bitCount[bits];
            bitCount[bits + 1] += 2;
            --bitCount[maxLength];
            overflow -= 2;
        } while (overflow > 0);
        // Hands out the repaired counts again, longest first, to the leaves taken from the heap's
        // end downward, which are the lightest. optimalLength follows each change.
        for (int bits = maxLength; bits != 0; --bits) {
            int n = bitCount[bits];
            while (n != 0) {
                const int m = heap[--h];
                if (m > t.maxCode) continue;
                if (t.length[m] != bits) {
                    optimalLength += (static_cast<std::uint64_t>(bits) - t.length[m]) * t.freq[m];
                    t.length[m] = static_cast<std::uint16_t>(bits);
                }
                --n;
            }
        }
    }
};

// The code lengths of a tree, run-length coded as deflate sends them: the
// same walk counts (scan) and sends (send).
template <class Visit>
void walkLengths(const Tree& t, int maxCode, Visit&& visit) {
    // Groups equal lengths into runs of at most maxCount; minCount is the shortest run worth a
    // repeat code. For example, five 8s after a 7 make one run of 5, sent as 8 and then code 16
    // repeating it 4 times.
    int previous = -1, next = t.length[0], count = 0;
    int maxCount = next == 0 ? 138 : 7, minCount = next == 0 ? 3 : 4;
    for (int n = 0; n <= maxCode; ++n) {
        const int current = next;
        // 0xFFFF equals no length, so the last run always ends at maxCode.
        next = n + 1 <= maxCode ? t.length[n + 1] : 0xFFFF;  // zlib's guard
        if (++count < maxCount && current == next) continue;
        visit(current, previous, count, minCount);
        count = 0;
        previous = current;
        // Sets the next run's limits: up to 138 after a zero run, 6 repeats after a run that ended
        // on the same nonzero length, and otherwise 7.
        if (next == 0) {
            maxCount = 138, minCount = 3;
        } else if (current == next) {
            maxCount = 6, minCount = 3;
        } else {
            maxCount = 7, minCount = 4;
        }
    }
}

class Encoder {
public:
    explicit Encoder(std::vector<std::uint8_t>& out) : bits_(out) {}

    bool run(const std::uint8_t* data, std::size_t size) {
        const Tables& tab = tables();
        startBlock(0);
        std::size_t pos = 0;
        while (pos < size) {
            const std::size_t left = size - pos;
            std::size_t match = 0;
            // Only repeats of the byte just before pos qualify, because every match copies from
            // distance 1. For example, 5,5,5,5,7 gives the literal 5, then a match of 3, then the
            // literal 7.
            if (left >= kMinMatch && pos > 0) {
                const std::uint8_t prev = data[pos - 1];
                if (data[pos] == prev && data[pos + 1] == prev && data[pos + 2] == prev) {
                    // Capped at 258 and at the bytes left.
                    const std::size_t limit = std::min<std::size_t>(kMaxMatch, left);
                    match = 3;
                    while (match < limit && data[pos + match] == prev) ++match;
                }
            }
            if (match >= kMinMatch) {
                const unsigned lengthIndex = static_cast<unsigned>(match - kMinMatch);
                // 0x100 | index never equals a byte value, and an index of 0..255 fits in the low
                // byte.
                symbols_[symbolCount_++] = static_cast<std::uint16_t>(0x100 | lengthIndex);
                ++literal_.freq[kLiterals + 1 + tab.lengthCode[lengthIndex]];
                // Every match is at distance 1, which is distance code 0.
                ++distance_.freq[0];
                pos += match;
            } else {
                symbols_[symbolCount_++] = data[pos];
                // Indexed after the increment, so consecutive literals land in different tables. A
                // block holds fewer than 2^14 symbols, so the 16-bit counts and their sum cannot
                // wrap.
                ++literalCounts_[symbolCount_ & 3][data[pos]];
                ++pos;
            }
            // A full symbol buffer ends the block, even in the middle of the input.
            if (symbolCount_ == kSymbolsPerBlock) {
                if (!flushBlock(false, pos)) return false;
                startBlock(pos);
            }
        }
        // The last block carries the final flag. Even with no data it holds end-of-block.
        if (!flushBlock(true, pos)) return false;
        bits_.finish();
        return true;
    }

private:
    void startBlock(std::size_t pos) {
        literal_.freq.fill(0);
        distance_.freq.fill(0);
        bitLength_.freq.fill(0);
        // End-of-block is sent once per block, so its weight is always 1.
        literal_.freq[kEndBlock] = 1;
        for (auto& counts : literalCounts_) counts.fill(0);
        builder_.optimalLength = builder_.staticLength = 0;
        symbolCount_ = 0;
        blockStart_ = pos;
    }

    // `end`: where the block's bytes end.
    bool flushBlock(bool last, std::size_t end) {
        const Tables& tab = tables();
        static constexpr std::uint16_t kFixedDistance[kDistanceCodes] = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5,
                                                                         5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
        static constexpr std::uint8_t kDistanceExtra[kDistanceCodes] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                                                        6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
        static constexpr std::uint8_t kBitLengthExtra[kBitLengthCodes] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                                           0, 0, 0, 0, 0, 0, 2, 3, 7};
        // Adds up the literal counts from the four tables. Length codes were counted straight into
        // freq.
        for (int c = 0; c < kLiterals; ++c)
            literal_.freq[c] = static_cast<std::uint16_t>(literalCounts_[0][c] + literalCounts_[1][c] +
                                                          literalCounts_[2][c] + literalCounts_[3][c]);
        // Each build adds its leaves' costs to the shared totals, so after both builds the totals
        // cover literals, lengths and distances.
        builder_.build(literal_, kLiteralCodes, tab.staticLength.data(), tab.lengthExtra.data(), kLiterals + 1,
                       kMaxBits);
        builder_.build(distance_, kDistanceCodes, kFixedDistance, kDistanceExtra, 0, kMaxBits);
        // The code lengths' own tree.
        auto count = [this](int current, int previous, int n, int minCount) {
            if (n < minCount) {
                bitLength_.freq[current] = static_cast<std::uint16_t>(bitLength_.freq[current] + n);
            } else if (current != 0) {
                if (current != previous) ++bitLength_.freq[current];
                ++bitLength_.freq[kRepeat3To6];
            } else {
                ++bitLength_.freq[n <= 10 ? kZeros3To10 : kZeros11To138];
            }
        };
        walkLengths(literal_, literal_.maxCode, count);
        walkLengths(distance_, distance_.maxCode, count);
        builder_.build(bitLength_, kBitLengthCodes, nullptr, kBitLengthExtra, 0, kMaxBitLengthBits);
        // Cuts trailing zero entries in sending order, but at least 4 code-length lengths are
        // always sent.
        int maxIndex = kBitLengthCodes - 1;
        for (; maxIndex >= 3; --maxIndex)
            if (bitLength_.length[kBitLengthOrder[maxIndex]] != 0) break;
        // Adds the dynamic header: 3 bits for each code-length length sent, plus the 5-, 5- and
        // 4-bit counts.
        builder_.optimalLength += 3 * (static_cast<std::uint64_t>(maxIndex) + 1) + 5 + 5 + 4;

        // Converts bits to bytes, with 3 bits for the block header and 7 to round up; for example,
        // 8000 bits become 1001 bytes.
        std::uint64_t optimalBytes = (builder_.optimalLength + 3 + 7) >> 3;
        const std::uint64_t staticBytes = (builder_.staticLength + 3 + 7) >> 3;
        // The fixed code wins a tie, because it sends no trees.
        if (staticBytes <= optimalBytes) optimalBytes = staticBytes;
        // A stored block costs its bytes plus 4 for the length and its complement. When that is no
        // more than the coded size, this encoder returns false instead of writing the block.
        if (end - blockStart_ + 4 <= optimalBytes) return false;
        // A code is at most 15 bits with 5 extra and a distance of 5: 4
        // bytes a symbol; the trees take less than 400.
        bits_.reserve(symbolCount_ * 4 + 512);
        if (staticBytes == optimalBytes) {
            // The first bit is the final flag, then the block type: the value 2 gives type 01
            // (fixed), and 4 gives type 10 (dynamic).
            bits_.put(2 + (last ? 1 : 0), 3);
            // In the fixed code, distance code 0 is five zero bits.
            send(tab.staticCode.data(), tab.staticLength.data(), 0, 5);
        } else {
            bits_.put(4 + (last ? 1 : 0), 3);
            sendTrees(maxIndex);
            send(literal_.code.data(), literal_.length.data(), distance_.code[0], distance_.length[0]);
        }
        // Commits the block's complete bytes. Leftover bits carry into the next block, because
        // blocks are not byte-aligned.
        bits_.settle();
        return true;
    }

    void sendTrees(int maxIndex) {
        // The three counts are sent minus 257, 1 and 4; a literal maxCode of 256, for example,
        // sends 0.
        bits_.put(static_cast<unsigned>(literal_.maxCode + 1 - 257), 5);
        bits_.put(static_cast<unsigned>(distance_.maxCode + 1 - 1), 5);
        bits_.put(static_cast<unsigned>(maxIndex + 1 - 4), 4);
        for (int rank = 0; rank <= maxIndex; ++rank) bits_.put(bitLength_.length[kBitLengthOrder[rank]], 3);
        auto code = [this](int symbol) { bits_.put(bitLength_.code[symbol], bitLength_.length[symbol]); };
        auto sendRun = [&](int current, int previous, int n, int minCount) {
            if (n < minCount) {
                do code(current);
                while (--n != 0);
            } else if (current != 0) {
                // Code 16 only repeats the previous length, so a new nonzero length is sent once
                // first. Five 8s after a 7 send 8, then 16 with the value 1 for 4 repeats.
                if (current != previous) {
                    code(current);
                    --n;
                }
                code(kRepeat3To6);
                bits_.put(static_cast<unsigned>(n - 3), 2);
            } else if (n <= 10) {
                code(kZeros3To10);
                bits_.put(static_cast<unsigned>(n - 3), 3);
            } else {
                code(kZeros11To138);
                bits_.put(static_cast<unsigned>(n - 11), 7);
            }
        };
        walkLengths(literal_, literal_.maxCode, sendRun);
        walkLengths(distance_, distance_.maxCode, sendRun);
    }

    void send(const std::uint16_t* codes, const std::uint16_t* lengths, unsigned distanceCode, int distanceLength) {
        const Tables& tab = tables();
        for (std::size_t i = 0; i < symbolCount_; ++i) {
            const std::uint16_t s = symbols_[i];
            if (s < 0x100) {
                bits_.put(codes[s], lengths[s]);
                continue;
            }
            const unsigned lengthIndex = s & 0xFF;
            const unsigned lengthCode = tab.lengthCode[lengthIndex];
            bits_.put(codes[kLiterals + 1 + lengthCode], lengths[kLiterals + 1 + lengthCode]);
            if (const int extra = tab.lengthExtra[lengthCode])
                bits_.put(lengthIndex - static_cast<unsigned>(tab.lengthBase[lengthCode]), extra);
            bits_.put(distanceCode, distanceLength);  // distance 1: code 0, no extra bits
        }
        bits_.put(codes[kEndBlock], lengths[kEndBlock]);
    }

    BitWriter bits_;
    Tree literal_, distance_, bitLength_;
    TreeBuilder builder_;
    // The block's symbols: a byte, or 0x100 | match length - 3.
    std::array<std::uint16_t, kSymbolsPerBlock> symbols_{};
    std::size_t symbolCount_ = 0;
    std::size_t blockStart_ = 0;
    // Literals counted in four tables in turn: a run of one value does not
    // wait on one counter.
    std::array<std::array<std::uint16_t, kLiterals>, 4> literalCounts_{};
};

}  // namespace

// Appends the stream to out. On failure, out is cut back to its length at entry.
bool runLengthDeflate(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out) {
    const std::size_t start = out.size();
    // Kept on the heap rather than the stack because of its size.
    auto encoder = std::make_unique<Encoder>(out);  // its symbol buffer is 32 KB
    if (encoder->run(data, size)) return true;
    out.resize(start);
    return false;
}

}  // namespace kelmar
