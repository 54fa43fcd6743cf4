/*
 * Turns the name field of a RAR 1.5-4.x file header into a string: without the Unicode flag, the
 * bytes before the first zero; with it but no zero, the whole field; otherwise the wide name
 * unpacked against the narrow prefix, then encoded as UTF-8. unpackWideName consumes the packed
 * bytes once, one flag byte per four characters or runs. It returns what it has when the bytes run
 * out, so a truncated field gives a shorter name, not an error.
 */
#include "io/rar/RarNames.h"

#include <vector>

#include "base/Text.h"

namespace kelmar {

namespace {

// Unpacks the wide name: a high byte shared by many characters, then groups
// of four 2-bit opcodes, each saying how the next character is coded.
std::vector<std::uint16_t> unpackWideName(std::string_view narrow, std::string_view packed) {
    std::vector<std::uint16_t> wide;
    std::size_t pos = 0;
    // Yields the next packed byte, or false at the end; each case below returns the partial name
    // when its operands are missing.
    auto next = [&](std::uint32_t& out) {
        if (pos >= packed.size()) return false;
        out = static_cast<std::uint8_t>(packed[pos++]);
        return true;
    };
    std::uint32_t high = 0;
    if (!next(high)) return wide;
    std::uint32_t flags = 0;
    int flagBits = 0;
    // The loop ends when the packed bytes do, even partway through a flag group.
    while (pos < packed.size()) {
        if (flagBits == 0) {
            if (!next(flags)) break;
            flagBits = 8;
        }
        std::uint32_t a = 0, b = 0;
        // Opcodes are taken from the top two bits, and the shift below moves the next one up:
        // flags 0x1B run opcodes 0, 1, 2, 3 in that order.
        switch (flags >> 6) {
        case 0:  // low byte, high byte 0
            if (!next(a)) return wide;
            wide.push_back(static_cast<std::uint16_t>(a));
            break;
        case 1:  // low byte with the shared high byte
            if (!next(a)) return wide;
            wide.push_back(static_cast<std::uint16_t>(a | (high << 8)));
            break;
        case 2:  // a full 16-bit character
            if (!next(a) || !next(b)) return wide;
            wide.push_back(static_cast<std::uint16_t>(a | (b << 8)));
            break;
        default: {  // a run copied from the narrow name, optionally shifted
            std::uint32_t length = 0;
            if (!next(length)) return wide;
            // With the high bit, (length & 0x7F) + 2 characters each take the narrow byte at the
            // same position plus correction, modulo 256, under the shared high byte: length 0x81,
            // correction 0x10 and narrow 'A' (0x41) give two characters, the first 0x41 + 0x10 =
            // 0x51.
            if (length & 0x80) {
                std::uint32_t correction = 0;
                if (!next(correction)) return wide;
                // The narrow index is the current wide length, so a run stops at the narrow name's
                // end whatever its length says.
                for (length = (length & 0x7F) + 2; length > 0 && wide.size() < narrow.size(); --length) {
                    const auto c = static_cast<std::uint8_t>(narrow[wide.size()]);
                    wide.push_back(static_cast<std::uint16_t>(((c + correction) & 0xFF) | (high << 8)));
                }
            } else {
                // Without the high bit, length + 2 narrow bytes are copied unchanged with a zero
                // high byte: a length of 3 copies 5.
                for (length += 2; length > 0 && wide.size() < narrow.size(); --length)
                    wide.push_back(static_cast<std::uint8_t>(narrow[wide.size()]));
            }
            break;
        }
        }
        flags = (flags << 2) & 0xFF;
        flagBits -= 2;
    }
    return wide;
}

}  // namespace

std::string decodeRarName(std::string_view field, bool unicode) {
    const std::size_t zero = field.find('\0');
    if (!unicode) return std::string(field.substr(0, zero));
    if (zero == std::string_view::npos) return std::string(field);  // stored as UTF-8
    const std::string_view narrow = field.substr(0, zero);
    const std::vector<std::uint16_t> wide = unpackWideName(narrow, field.substr(zero + 1));
    // When no wide character could be unpacked, the narrow name stands.
    if (wide.empty()) return std::string(narrow);
    std::string out;
    for (std::size_t i = 0; i < wide.size(); ++i) {
        std::uint32_t c = wide[i];
        // Join surrogate pairs; a lone surrogate becomes U+FFFD.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] < 0xE000) {
            // For D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as four UTF-8
            // bytes.
            c = 0x10000 + ((c - 0xD800) << 10) + (wide[++i] - 0xDC00);
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
            continue;
        }
        if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;
        // A zero character ends the name, as the zero byte does in the narrow form.
        if (c == 0) break;
        appendUtf8(out, c);
    }
    return out;
}

}  // namespace kelmar
