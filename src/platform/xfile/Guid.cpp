/*
 * Converts identifiers between Guid's fields and the 36-character 8-4-4-4-12 hex text form.
 */
#include "platform/xfile/Guid.h"

#include <cstdio>

namespace kelmar::xfile {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The `digits` hex digits at `text[at]` as a number; false when one is not hex.
bool readHex(std::string_view text, std::size_t at, std::size_t digits, std::uint32_t& out) {
    out = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const int d = hexDigit(text[at + i]);
        if (d < 0) return false;
        out = (out << 4) | static_cast<std::uint32_t>(d);
    }
    return true;
}

}  // namespace

std::optional<Guid> parseGuid(std::string_view text) {
    // 8-4-4-4-12 hex digits.
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
        return std::nullopt;
    Guid g;
    std::uint32_t v = 0;
    if (!readHex(text, 0, 8, g.data1)) return std::nullopt;
    if (!readHex(text, 9, 4, v)) return std::nullopt;
    g.data2 = static_cast<std::uint16_t>(v);
    if (!readHex(text, 14, 4, v)) return std::nullopt;
    g.data3 = static_cast<std::uint16_t>(v);
    // The last two groups give data4 two digits per byte, skipping the dash at 23. For example,
    // "ab39" at 19 gives data4[0] = 0xab and data4[1] = 0x39.
    const std::size_t byteAt[8] = {19, 21, 24, 26, 28, 30, 32, 34};
    for (int i = 0; i < 8; ++i) {
        if (!readHex(text, byteAt[i], 2, v)) return std::nullopt;
        g.data4[i] = static_cast<std::uint8_t>(v);
    }
    return g;
}

std::string formatGuid(const Guid& g) {
    // 36 characters plus the terminator. The output is lowercase, and parseGuid accepts either
    // case, so parsing a formatted Guid gives it back.
    char out[37];
    std::snprintf(out, sizeof out, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", g.data1, g.data2, g.data3,
                  g.data4[0], g.data4[1], g.data4[2], g.data4[3], g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
    return out;
}

}  // namespace kelmar::xfile
