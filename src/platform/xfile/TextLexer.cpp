/*
 * Turns the body of a text .x file into tokens. skipSpaceAndComments drops white space, commas,
 * '#' and '//' comments, and semicolons unless they were asked for, counting lines as it goes.
 * next then chooses a token by its first character: punctuation, a quoted string, an identifier in
 * angle brackets, or else a run up to the next delimiter that readNumber either accepts as a
 * number or leaves as a name. A string token's text points into the source, or into unescaped_
 * when it had escapes; the next escaped string overwrites that buffer, so callers must copy the
 * text before asking for another token.
 */
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "platform/xfile/Token.h"

namespace kelmar::xfile {

namespace {

// Character classes, looked up once per character of large files.
enum : std::uint8_t { kSpace = 1, kDelimiter = 2, kDigit = 4 };

// White space both ends a word and is skipped, and the listed punctuation only ends a word. '.',
// '-' and '+' are in no class, so they stay inside number runs.
constexpr std::array<std::uint8_t, 256> kClasses = [] {
    std::array<std::uint8_t, 256> c{};
    for (unsigned char ch : std::string_view(" \t\r\n\f\v")) c[ch] = kSpace | kDelimiter;
    for (unsigned char ch : std::string_view("{}[]<>;,\"()")) c[ch] = kDelimiter;
    for (int d = '0'; d <= '9'; ++d) c[d] = kDigit;
    return c;
}();

bool isSpace(char c) { return kClasses[static_cast<unsigned char>(c)] & kSpace; }
// Characters that end a run of name or number characters.
bool isDelimiter(char c) { return kClasses[static_cast<unsigned char>(c)] & kDelimiter; }
bool isDigit(char c) { return kClasses[static_cast<unsigned char>(c)] & kDigit; }

// Powers of ten that doubles hold exactly.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Reads `word` whole as a decimal number in one pass: an integer when it
// has neither a point nor an exponent. Up to 19 significant digits with a
// power of ten that doubles hold exactly give the correctly rounded value
// by one multiplication or division; anything longer goes to from_chars.
bool readNumber(std::string_view word, Token& t) {
    const char* p = word.data();
    const char* const e = p + word.size();
    // The caller never passes an empty word, so reading the first character is always in bounds.
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    const char* const start = p;
    std::uint64_t mantissa = 0;
    int digits = 0, exponent = 0;
    bool isFloat = false, anyDigit = false;
    for (; p < e && isDigit(*p); ++p, anyDigit = true) {
        if (digits < 19) {
            mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
            // Leading zeros leave the count at zero, so "000123" counts 3 significant digits.
            digits += mantissa != 0;
        } else {
            // Integer digits past 19 are dropped but still scale the value.
            ++exponent;
        }
    }
    if (p < e && *p == '.') {
        isFloat = true;
        for (++p; p < e && isDigit(*p); ++p, anyDigit = true) {
            // Fraction digits past 19 are dropped, since they cannot change the mantissa kept.
            if (digits < 19) {
                mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
                digits += mantissa != 0;
                --exponent;
            }
        }
    }
    // A lone ".", "-" or "+" is not a number, so the word becomes a name.
    if (!anyDigit) return false;
    if (p < e && (*p == 'e' || *p == 'E')) {
        isFloat = true;
        ++p;
        const bool negativeExponent = p < e && *p == '-';
        if (p < e && (*p == '-' || *p == '+')) ++p;
        // An exponent marker with nothing after it, such as "1e" or "1e+", makes the word a name.
        if (p == e) return false;
        int value = 0;
        // Capping the exponent keeps the int from overflowing on long digit runs, and the result
        // still overflows or underflows the double as it should.
        for (; p < e && isDigit(*p); ++p) value = std::min(value * 10 + (*p - '0'), 100000);
        exponent += negativeExponent ? -value : value;
    }
    if (p != e) return false;
    // Under 19 significant digits the mantissa is below 10^18, so it fits in an int64.
    if (!isFloat && digits < 19 && exponent == 0) {
        t.kind = TokenKind::Integer;
        t.integer = negative ? -static_cast<std::int64_t>(mantissa) : static_cast<std::int64_t>(mantissa);
        t.real = static_cast<double>(t.integer);
        return true;
    }
    t.kind = TokenKind::Float;
    // Both the mantissa and the power of ten are exact here, so one operation gives the correctly
    // rounded result. For "12.50", the mantissa 1250 divided by 10^2 gives 12.5.
    if (mantissa < (std::uint64_t(1) << 53) && exponent >= -22 && exponent <= 22) {
        const double m = static_cast<double>(mantissa);
        t.real = exponent < 0 ? m / kPowersOfTen[-exponent] : m * kPowersOfTen[exponent];
    } else {
        // Parses from after the sign, which is applied afterwards. An out-of-range spelling is
        // still taken as a float token rather than refused.
        auto [end, ec] = std::from_chars(start, e, t.real);
        if (end != e || (ec != std::errc() && ec != std::errc::result_out_of_range)) return false;
    }
    if (negative) t.real = -t.real;
    return true;
}

Token error(std::string_view what) {
    Token t;
    t.kind = TokenKind::Error;
    t.text = what;
    return t;
}

// A run that reads whole as a number becomes one; anything else is a name.
Token wordToken(std::string_view word) {
    Token t;
    t.text = word;
    const char first = word[0];
    // Only words that could begin a number are tried, and any word that fails is kept as a name.
    if ((isDigit(first) || first == '-' || first == '+' || first == '.') && readNumber(word, t)) return t;
    t.kind = TokenKind::Name;
    return t;
}

}  // namespace

void TextLexer::skipSpaceAndComments() {
    while (at_ < end_) {
        const char c = *at_;
        // Newlines are checked before the other white space so that every line is counted.
        if (c == '\n') {
            ++line_;
            ++at_;
        } else if (c == ';' && semicolons_) {
            return;
        } else if (isSpace(c) || c == ';' || c == ',') {
            ++at_;
        } else if (c == '#' || (c == '/' && at_ + 1 < end_ && at_[1] == '/')) {
            while (at_ < end_ && *at_ != '\n') ++at_;
        } else {
            return;
        }
    }
}

Token TextLexer::next() {
    skipSpaceAndComments();
    Token t;
    if (at_ >= end_) return t;
    const char c = *at_;
    switch (c) {
        case ';': ++at_; t.kind = TokenKind::Semicolon; return t;
        case '{': ++at_; t.kind = TokenKind::OpenBrace; return t;
        case '}': ++at_; t.kind = TokenKind::CloseBrace; return t;
        case '[': ++at_; t.kind = TokenKind::OpenBracket; return t;
        case ']': ++at_; t.kind = TokenKind::CloseBracket; return t;
        case '"': {
            // Writers double backslashes and escape quotes ("C:\\maps\\wood.tga").
            const char* start = ++at_;
            bool escaped = false;
            while (at_ < end_ && *at_ != '"') {
                // Only doubled backslashes and escaped quotes are escapes. An escaped quote does
                // not end the string, and any other backslash is kept as written.
                if (*at_ == '\\' && at_ + 1 < end_ && (at_[1] == '\\' || at_[1] == '"')) {
                    escaped = true;
                    ++at_;
                }
                // A string may span lines, so line numbers stay right after it.
                if (*at_ == '\n') ++line_;
                ++at_;
            }
            if (at_ >= end_) return error("a string runs to the end of the file");
            t.kind = TokenKind::String;
            t.text = std::string_view(start, static_cast<std::size_t>(at_ - start));
            ++at_;
            // Unescaping copies the text out, so strings without escapes can point into the source
            // without a copy. For example, C:\\maps becomes C:\maps.
            if (escaped) {
                unescaped_.clear();
                for (std::size_t i = 0; i < t.text.size(); ++i) {
                    if (t.text[i] == '\\' && i + 1 < t.text.size() && (t.text[i + 1] == '\\' || t.text[i + 1] == '"')) ++i;
                    unescaped_ += t.text[i];
                }
                t.text = unescaped_;
            }
            return t;
        }
        case '<': {
            const char* start = ++at_;
            while (at_ < end_ && *at_ != '>' && *at_ != '\n') ++at_;
            if (at_ >= end_ || *at_ != '>') return error("an identifier in <> is not closed");
            std::string_view inside(start, static_cast<std::size_t>(at_ - start));
            ++at_;
            while (!inside.empty() && isSpace(inside.front())) inside.remove_prefix(1);
            while (!inside.empty() && isSpace(inside.back())) inside.remove_suffix(1);
            const std::optional<Guid> guid = parseGuid(inside);
            if (!guid) return error("a malformed identifier in <>");
            t.kind = TokenKind::Guid;
            t.guid = *guid;
            return t;
        }
        // These are delimiters that start no token of their own, so they are reported rather than
        // left to form an empty word.
        case '>':
        case '(':
        case ')':
            return error("an unexpected character");
        default: break;
    }
    // At this point the character is never white space or a delimiter, so the word is at least one
    // character long.
    const char* start = at_;
    while (at_ < end_ && !isDelimiter(*at_)) ++at_;
    return wordToken(std::string_view(start, static_cast<std::size_t>(at_ - start)));
}

std::string TextLexer::position() const { return "line " + std::to_string(line_); }

}  // namespace kelmar::xfile
