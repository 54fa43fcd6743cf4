/*
 * Compares and folds ASCII case without a locale and reads numbers the way C does. parseDoubleC,
 * parseFloatC and scanFloat all go through readDouble, which finds how much of the text is a
 * number. parseIntC reads its digits itself.
 */
#include "base/Text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace kelmar {

// Only A to Z change; bytes outside ASCII are left as they are.
char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower(a[i]) != asciiLower(b[i])) return false;
    return true;
}

std::string toLowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = asciiLower(c);
    return out;
}

bool endsWithIgnoreCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           equalsIgnoreCase(text.substr(text.size() - suffix.size()), suffix);
}

// Example: U+00E9 takes the two-byte branch and gives 0xC3, 0xA9.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | ((c >> 12) & 0x0F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

namespace {

bool isCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Skips the same six characters that isspace accepts in the C locale.
std::string_view skipSpace(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isCSpace(text[i])) ++i;
    return text.substr(i);
}

}  // namespace

std::int32_t parseIntC(std::string_view text) {
    text = skipSpace(text);
    bool negative = false;
    // A lone sign, or a sign followed by anything but a digit, reads as 0.
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        // Stopping once past 2^32 keeps the 64-bit value from overflowing on a long run of digits,
        // while it stays beyond either 32-bit limit so the clamps below still apply. For example,
        // "-99999999999" stops here and returns INT32_MIN.
        if (value > std::int64_t{1} << 32) break;  // saturates below
    }
    if (negative) value = -value;
    if (value > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (value < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

namespace {

// Reads the longest number at the front of `text` (after white space);
// returns how many characters it used, 0 when there is no number.
std::size_t readDouble(std::string_view text, double& value) {
    const std::size_t size = text.size();
    const std::string_view body = skipSpace(text);
    std::size_t used = size - body.size();
    std::string_view rest = body;
    bool negative = false;
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
        negative = rest[0] == '-';
        rest.remove_prefix(1);
        ++used;
    }
    // std::from_chars takes a '-' but not a '+', so the sign is consumed here and a second sign is
    // rejected. Without this check, "--5" would read as -5 and then be negated to 5.
    if (rest.empty() || rest[0] == '+' || rest[0] == '-') return 0;
    value = 0.0;
    std::from_chars_result r{};
    const bool hex = rest.size() > 1 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X');
    if (hex) {
        // from_chars in hex format does not take the 0x prefix, so reading starts after it.
        r = std::from_chars(rest.data() + 2, rest.data() + rest.size(), value, std::chars_format::hex);
        if (r.ec == std::errc::invalid_argument) {
            // "0x" with no digits reads as the 0 before the x.
            value = 0.0;
            return used + 1;
        }
    } else {
        r = std::from_chars(rest.data(), rest.data() + rest.size(), value, std::chars_format::general);
        if (r.ec == std::errc::invalid_argument) return 0;
    }
    if (r.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value untouched; atof gives infinity or a tiny value.
        const std::string_view number(rest.data(), static_cast<std::size_t>(r.ptr - rest.data()));
        const auto e = number.find_first_of(hex ? "pP" : "eE");
        // A minus after the exponent means the value underflowed: "1e-999" becomes 0, while
        // "1e999" becomes infinity.
        const bool tiny = e != std::string_view::npos && e + 1 < number.size() && number[e + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    if (negative) value = -value;
    // The count covers the skipped white space, the sign and the characters from_chars used.
    return used + static_cast<std::size_t>(r.ptr - rest.data());
}

}  // namespace

double parseDoubleC(std::string_view text) {
    double value = 0.0;
    return readDouble(text, value) ? value : 0.0;
}

// text is advanced only on success, and the double is narrowed to float.
bool scanFloat(std::string_view& text, float& value) {
    double v = 0.0;
    const std::size_t used = readDouble(text, v);
    if (used == 0) return false;
    value = static_cast<float>(v);
    text.remove_prefix(used);
    return true;
}

float parseFloatC(std::string_view text) {
    return static_cast<float>(parseDoubleC(text));
}

}  // namespace kelmar
