#pragma once
// Builds IFF data (LightWave objects) value by value in big-endian order.
// The LightWave writer assembles its chunks with it, and tests use it to lay
// out exactly the chunks they are about, damaged ones included.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kelmar::media {

class IffBuilder {
public:
    using Bytes = std::vector<unsigned char>;

    IffBuilder& u1(unsigned v) {
        bytes_.push_back(static_cast<unsigned char>(v));
        return *this;
    }
    IffBuilder& u2(unsigned v) { return u1(v >> 8).u1(v & 0xFF); }
    IffBuilder& u4(std::uint32_t v) { return u2(v >> 16).u2(v & 0xFFFF); }
    IffBuilder& id(const char* text) {
        for (int i = 0; i < 4; ++i) u1(static_cast<unsigned char>(text[i]));
        return *this;
    }
    IffBuilder& f4(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return u4(bits);
    }
    IffBuilder& vec(float x, float y, float z) { return f4(x).f4(y).f4(z); }
    // A point or polygon index: two bytes below 0xFF00, else the four-byte form.
    IffBuilder& vx(std::uint32_t v) { return v < 0xFF00 ? u2(v) : u4(0xFF000000u | v); }
    // NUL-terminated, padded to an even length.
    IffBuilder& s0(const std::string& text) {
        for (char c : text) u1(static_cast<unsigned char>(c));
        u1(0);
        if (bytes_.size() % 2) u1(0);
        return *this;
    }
    IffBuilder& raw(const Bytes& more) {
        bytes_.insert(bytes_.end(), more.begin(), more.end());
        return *this;
    }
    // A chunk with a four-byte length (top level), padded to an even length.
    IffBuilder& chunk(const char* name, const IffBuilder& body) {
        id(name).u4(static_cast<std::uint32_t>(body.size())).raw(body.bytes());
        if (body.size() % 2) u1(0);
        return *this;
    }
    // A sub-chunk with a two-byte length.
    IffBuilder& sub(const char* name, const IffBuilder& body) {
        id(name).u2(static_cast<unsigned>(body.size())).raw(body.bytes());
        if (body.size() % 2) u1(0);
        return *this;
    }

    const Bytes& bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }

    // FORM <length> <type> <chunks>.
    static Bytes form(const char* type, const IffBuilder& chunks) {
        IffBuilder f;
        f.id("FORM").u4(static_cast<std::uint32_t>(chunks.size() + 4)).id(type).raw(chunks.bytes());
        return f.bytes();
    }

private:
    Bytes bytes_;
};

}  // namespace kelmar::media
