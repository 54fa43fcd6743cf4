#pragma once
// Builds 3D Studio chunks value by value (little-endian; a 2-byte ID and a
// 4-byte length that counts the 6-byte header). The 3D Studio writer
// assembles files with it, and tests use it to lay out exactly the chunks
// they are about, with a wrong length where they want damage.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace kelmar::media {

class Studio3DSChunk {
public:
    explicit Studio3DSChunk(std::uint16_t id) : id_(id) {}

    Studio3DSChunk& u8(std::uint8_t v) {
        body_.push_back(v);
        return *this;
    }
    Studio3DSChunk& u16(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v));
        return u8(static_cast<std::uint8_t>(v >> 8));
    }
    Studio3DSChunk& u32(std::uint32_t v) {
        u16(static_cast<std::uint16_t>(v));
        return u16(static_cast<std::uint16_t>(v >> 16));
    }
    Studio3DSChunk& f32(float v) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        return u32(bits);
    }
    Studio3DSChunk& vec(float x, float y, float z) { return f32(x).f32(y).f32(z); }
    // NUL-terminated.
    Studio3DSChunk& str(const std::string& text) {
        body_.insert(body_.end(), text.begin(), text.end());
        return u8(0);
    }
    Studio3DSChunk& add(const Studio3DSChunk& child) {
        const std::vector<std::uint8_t> b = child.bytes();
        body_.insert(body_.end(), b.begin(), b.end());
        return *this;
    }
    // Stores this length instead of the true one (a damaged file).
    Studio3DSChunk& claimLength(std::uint32_t length) {
        claimed_ = length;
        return *this;
    }

    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> out;
        const std::uint32_t length = claimed_ ? *claimed_ : static_cast<std::uint32_t>(body_.size() + 6);
        out.push_back(static_cast<std::uint8_t>(id_));
        out.push_back(static_cast<std::uint8_t>(id_ >> 8));
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
        out.insert(out.end(), body_.begin(), body_.end());
        return out;
    }

private:
    std::uint16_t id_;
    std::vector<std::uint8_t> body_;
    std::optional<std::uint32_t> claimed_;
};

}  // namespace kelmar::media
