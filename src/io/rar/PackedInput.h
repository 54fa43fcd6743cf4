#pragma once
// The packed data of one entry as a bit stream, most significant bit first,
// refilled in pieces from a reader (which decrypts when needed). Reads past
// the end see zero bits; consumedPastEnd() tells a decoder that its input ran
// out, which never happens on intact data.

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace kelmar {

class PackedInput {
public:
    // Fills up to `capacity` bytes at `out`, returns how many (0 at the end).
    using Reader = std::function<std::size_t(std::uint8_t* out, std::size_t capacity)>;

    explicit PackedInput(Reader reader) : reader_(std::move(reader)), buffer_(kBufferSize + kPadding, 0) {}

    // Tops up the buffer when fewer than kLookahead bytes are left in it.
    void refill() {
        if (finished_ || (pos_ < end_ && end_ - pos_ >= kLookahead)) return;
        const std::size_t keep = pos_ < end_ ? end_ - pos_ : 0;
        std::memmove(buffer_.data(), buffer_.data() + pos_, keep);
        pos_ = 0;
        end_ = keep;
        while (end_ < kBufferSize && !finished_) {
            const std::size_t got = reader_(buffer_.data() + end_, kBufferSize - end_);
            if (got == 0) finished_ = true;
            end_ += got;
        }
        std::memset(buffer_.data() + end_, 0, kPadding);
    }

    // The next 16 bits, left-aligned in the low 16 bits of the result.
    std::uint32_t peek16() const {
        const std::uint8_t* p = buffer_.data() + pos_;
        const std::uint32_t v = (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
        return (v >> (8 - bit_)) & 0xFFFF;
    }
    void skip(std::uint32_t bits) {
        bit_ += bits;
        pos_ += bit_ >> 3;
        bit_ &= 7;
        // Never let a damaged stream run the position out of the padded buffer.
        if (pos_ > end_ + kSlack) pos_ = end_ + kSlack;
    }
    std::uint32_t take(std::uint32_t bits) {
        const std::uint32_t v = peek16() >> (16 - bits);
        skip(bits);
        return v;
    }

    bool consumedPastEnd() const { return finished_ && pos_ > end_; }
    // Whole bytes of real input not yet consumed (meaningful near the end).
    std::size_t bytesLeftInBuffer() const { return pos_ < end_ ? end_ - pos_ : 0; }
    bool finished() const { return finished_; }

private:
    static constexpr std::size_t kBufferSize = 0x10000;
    static constexpr std::size_t kLookahead = 64;
    static constexpr std::size_t kSlack = 8;
    static constexpr std::size_t kPadding = 32;

    Reader reader_;
    std::vector<std::uint8_t> buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    std::uint32_t bit_ = 0;
    bool finished_ = false;
};

}  // namespace kelmar
