#pragma once
// The tokens both .x encodings come down to. Separators (';' and ',') carry
// no meaning once values are read against their templates, so the lexers
// drop them; binary keyword tokens arrive as the names the text form writes
// ("template", "array", "DWORD", ...), so one parser serves both.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/xfile/Guid.h"

namespace kelmar::xfile {

enum class TokenKind : std::uint8_t {
    End,
    Error,         // `text` says what was wrong
    Name,          // identifiers and keywords
    String,        // a quoted string's contents
    Integer,       // `integer` (text may be negative)
    Float,         // `real`
    IntegerList,   // binary: `count` little-endian 32-bit values at `data`
    FloatList,     // binary: `count` floats of `floatBytes` bytes at `data`
    Guid,
    OpenBrace,
    CloseBrace,
    OpenBracket,
    CloseBracket,
    Semicolon,     // only while asked for (template declarations)
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::string_view text;  // Name, String, Error; a number's spelling in text files
    std::int64_t integer = 0;
    double real = 0.0;
    Guid guid;
    const std::uint8_t* data = nullptr;
    std::uint32_t count = 0;
    std::uint32_t floatBytes = 4;
};

// Splits the body of a text .x file (after its 16-byte header) into tokens.
class TextLexer {
public:
    TextLexer(const char* begin, const char* end) : at_(begin), end_(end) {}

    Token next();
    // Where the lexer is, for messages ("line 12").
    std::string position() const;
    void setSemicolons(bool on) { semicolons_ = on; }

private:
    void skipSpaceAndComments();
    bool semicolons_ = false;
    const char* at_;
    const char* end_;
    std::size_t line_ = 1;  // the header's line ends where the body starts
    std::string unescaped_;  // the last string token's text when it had escapes
};

// Splits the body of a binary .x file into tokens; every length is checked
// against the bytes left.
class BinaryLexer {
public:
    BinaryLexer(const std::uint8_t* begin, const std::uint8_t* end, std::uint32_t floatBytes)
        : begin_(begin), at_(begin), end_(end), floatBytes_(floatBytes) {}

    Token next();
    std::string position() const;
    void setSemicolons(bool on) { semicolons_ = on; }

private:
    bool semicolons_ = false;
    const std::uint8_t* begin_;
    const std::uint8_t* at_;
    const std::uint8_t* end_;
    std::uint32_t floatBytes_;
};

}  // namespace kelmar::xfile
