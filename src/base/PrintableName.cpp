/*
 * Shortens an outside name to kMaxQuotedName bytes and escapes its control bytes so it can be
 * quoted in a message.
 */
#include "base/PrintableName.h"

namespace kelmar {

std::string printableName(std::string_view name) {
    bool cut = false;
    if (name.size() > kMaxQuotedName) {
        std::size_t end = kMaxQuotedName;
        // Back up over UTF-8 continuation bytes so no character is split.
        while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
        name = name.substr(0, end);
        cut = true;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(name.size() + 3);
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes 0x00 to 0x1F and 0x7F become \xNN, so a newline reads \x0A and cannot start a
        // forged line. Bytes from 0x80 up pass through unchanged, which keeps UTF-8 intact.
        if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    if (cut) out += "...";
    return out;
}

}  // namespace kelmar
