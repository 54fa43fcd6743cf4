#pragma once
// Builds small IFF files (LWO2, LWOB) for tests, byte by byte in big-endian
// order, so each test can write exactly the chunk layout it is about.

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace kelmar::test {

class IffWriter {
public:
    using Bytes = std::vector<unsigned char>;

    IffWriter& u1(unsigned v) {
        bytes_.push_back(static_cast<unsigned char>(v));
        return *this;
    }
    IffWriter& u2(unsigned v) { return u1(v >> 8).u1(v & 0xFF); }
    IffWriter& u4(std::uint32_t v) { return u2(v >> 16).u2(v & 0xFFFF); }
    IffWriter& id(const char* text) {
        for (int i = 0; i < 4; ++i) u1(static_cast<unsigned char>(text[i]));
        return *this;
    }
    IffWriter& f4(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return u4(bits);
    }
    IffWriter& vec(float x, float y, float z) { return f4(x).f4(y).f4(z); }
    // Two bytes below 0xFF00, else the four-byte form.
    IffWriter& vx(std::uint32_t v) { return v < 0xFF00 ? u2(v) : u4(0xFF000000u | v); }
    // NUL-terminated, padded to an even length.
    IffWriter& s0(const std::string& text) {
        for (char c : text) u1(static_cast<unsigned char>(c));
        u1(0);
        if (bytes_.size() % 2) u1(0);
        return *this;
    }
    IffWriter& raw(const Bytes& more) {
        bytes_.insert(bytes_.end(), more.begin(), more.end());
        return *this;
    }
    // A chunk with a four-byte length (top level) or a two-byte length (sub-chunk).
    IffWriter& chunk(const char* name, const IffWriter& body) {
        return id(name).u4(static_cast<std::uint32_t>(body.size())).raw(body.bytes());
    }
    IffWriter& sub(const char* name, const IffWriter& body) {
        return id(name).u2(static_cast<unsigned>(body.size())).raw(body.bytes());
    }

    const Bytes& bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }

    // FORM <length> <type> <chunks>.
    static Bytes form(const char* type, const IffWriter& chunks) {
        IffWriter f;
        f.id("FORM").u4(static_cast<std::uint32_t>(chunks.size() + 4)).id(type).raw(chunks.bytes());
        return f.bytes();
    }

private:
    Bytes bytes_;
};

}  // namespace kelmar::test
