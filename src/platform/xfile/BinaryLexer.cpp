/*
 * Turns the binary .x encoding into the same Token stream the text lexer gives, so one parser
 * serves both. next() reads a 16-bit little-endian token number and then whatever payload that
 * token carries. It returns views into the buffer (names, strings, list data) rather than copies,
 * so the buffer must outlive the tokens. Commas are always dropped. Semicolons are dropped unless
 * setSemicolons turned them on, and the parser does that only while it reads a template.
 */
#include <cstring>

#include "platform/xfile/Token.h"

namespace kelmar::xfile {

namespace {

// The token numbers of the binary encoding.
enum : std::uint16_t {
    kName = 1, kString = 2, kInteger = 3, kGuid = 5, kIntegerList = 6, kFloatList = 7,
    kOpenBrace = 10, kCloseBrace = 11, kOpenParen = 12, kCloseParen = 13, kOpenBracket = 14,
    kCloseBracket = 15, kOpenAngle = 16, kCloseAngle = 17, kDot = 18, kComma = 19, kSemicolon = 20,
    kTemplate = 31, kWord = 40, kDword = 41, kFloat = 42, kDouble = 43, kChar = 44, kUchar = 45,
    kSword = 46, kSdword = 47, kVoid = 48, kLpstr = 49, kUnicode = 50, kCstring = 51, kArray = 52,
};

// Both helpers read little-endian: the bytes 0A 00 give 10, the open-brace token number.
std::uint16_t u16At(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t u32At(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The keyword a binary keyword token stands for, as text files spell it.
const char* keywordName(std::uint16_t token) {
    // Keyword tokens come back as Name tokens spelled as in text files, so the parser's checks
    // such as t.text == "template" work for both encodings. kDot becomes ".", which the parser's
    // child-list reading takes as "any child". Token numbers handled neither here nor in next(),
    // such as the parentheses and angle brackets, end as an error token.
    switch (token) {
        case kTemplate: return "template";
        case kWord: return "WORD";
        case kDword: return "DWORD";
        case kFloat: return "FLOAT";
        case kDouble: return "DOUBLE";
        case kChar: return "CHAR";
        case kUchar: return "UCHAR";
        case kSword: return "SWORD";
        case kSdword: return "SDWORD";
        case kVoid: return "VOID";
        case kLpstr: return "STRING";
        case kUnicode: return "UNICODE";
        case kCstring: return "CSTRING";
        case kArray: return "array";
        case kDot: return ".";
        default: return nullptr;
    }
}

Token error(std::string_view what) {
    Token t;
    t.kind = TokenKind::Error;
    t.text = what;
    return t;
}

}  // namespace

Token BinaryLexer::next() {
    for (;;) {
        Token t;
        // With no bytes left the token goes back exactly as default-constructed, which marks the
        // end of the data. A single stray byte is damage.
        const std::size_t left = static_cast<std::size_t>(end_ - at_);
        if (left == 0) return t;
        if (left < 2) return error("the file ends inside a token");
        const std::uint16_t id = u16At(at_);
        const std::uint8_t* body = at_ + 2;
        const std::size_t bodyLeft = left - 2;
        switch (id) {
            case kSemicolon:
                at_ = body;
                // Only a template needs the ';' between members, so outside one the loop moves on
                // to the next token.
                if (!semicolons_) continue;
                t.kind = TokenKind::Semicolon;
                return t;
            case kComma:
                at_ = body;
                continue;
            case kName:
            case kString: {
                // The four-byte length is checked before bodyLeft - 4 is taken, so that
                // subtraction cannot wrap. For example, with 10 bytes left after the length, n = 7
                // passes and n = 11 fails.
                if (bodyLeft < 4) return error("the file ends inside a name");
                const std::uint32_t n = u32At(body);
                if (n > bodyLeft - 4) return error("a name or string longer than the data left");
                t.kind = id == kName ? TokenKind::Name : TokenKind::String;
                // The text points into the input, not into a copy.
                t.text = std::string_view(reinterpret_cast<const char*>(body + 4), n);
                at_ = body + 4 + n;
                return t;
            }
            case kInteger:
                if (bodyLeft < 4) return error("the file ends inside an integer");
                t.kind = TokenKind::Integer;
                // The 32-bit payload is unsigned, so a binary integer token is never negative.
                t.integer = u32At(body);
                t.real = static_cast<double>(t.integer);
                at_ = body + 4;
                return t;
            case kGuid:
                if (bodyLeft < 16) return error("the file ends inside an identifier");
                t.kind = TokenKind::Guid;
                t.guid.data1 = u32At(body);
                t.guid.data2 = u16At(body + 4);
                t.guid.data3 = u16At(body + 6);
                std::memcpy(t.guid.data4.data(), body + 8, 8);
                at_ = body + 16;
                return t;
            case kIntegerList:
            case kFloatList: {
                if (bodyLeft < 4) return error("the file ends inside a list");
                const std::uint32_t n = u32At(body);
                const std::size_t itemBytes = id == kIntegerList ? 4 : floatBytes_;
                // Dividing what is left, instead of multiplying n, keeps a huge count from
                // overflowing. With 100 bytes after the count and 8-byte floats, at most 12 items
                // pass.
                if (n > (bodyLeft - 4) / itemBytes) return error("a list longer than the data left");
                t.kind = id == kIntegerList ? TokenKind::IntegerList : TokenKind::FloatList;
                t.count = n;
                t.data = body + 4;
                // The list's bytes stay raw, and the parser decodes each item using this stride (4
                // or 8).
                t.floatBytes = floatBytes_;
                at_ = body + 4 + n * itemBytes;
                return t;
            }
            case kOpenBrace: at_ = body; t.kind = TokenKind::OpenBrace; return t;
            case kCloseBrace: at_ = body; t.kind = TokenKind::CloseBrace; return t;
            case kOpenBracket: at_ = body; t.kind = TokenKind::OpenBracket; return t;
            case kCloseBracket: at_ = body; t.kind = TokenKind::CloseBracket; return t;
            default:
                if (const char* keyword = keywordName(id)) {
                    at_ = body;
                    t.kind = TokenKind::Name;
                    t.text = keyword;
                    return t;
                }
                return error("an unknown binary token");
        }
    }
}

// The offset counts the 16-byte file header, so it matches the byte position in the uncompressed
// file.
std::string BinaryLexer::position() const { return "byte " + std::to_string(16 + (at_ - begin_)); }

}  // namespace kelmar::xfile
