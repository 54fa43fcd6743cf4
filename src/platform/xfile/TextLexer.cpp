#include <charconv>
#include <cstring>

#include "platform/xfile/Token.h"

namespace kelmar::xfile {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Characters that end a run of name or number characters.
bool isDelimiter(char c) {
    return isSpace(c) || c == '{' || c == '}' || c == '[' || c == ']' || c == '<' || c == '>' || c == ';' ||
           c == ',' || c == '"' || c == '(' || c == ')';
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
    if ((first >= '0' && first <= '9') || first == '-' || first == '+' || first == '.') {
        std::string_view digits = word;
        if (digits[0] == '+') digits.remove_prefix(1);
        const char* b = digits.data();
        const char* e = b + digits.size();
        if (digits.find_first_of(".eE") == std::string_view::npos) {
            std::int64_t v = 0;
            auto [p, ec] = std::from_chars(b, e, v);
            if (ec == std::errc() && p == e) {
                t.kind = TokenKind::Integer;
                t.integer = v;
                t.real = static_cast<double>(v);
                return t;
            }
        }
        double v = 0.0;
        auto [p, ec] = std::from_chars(b, e, v);
        if (p == e && (ec == std::errc() || ec == std::errc::result_out_of_range)) {
            t.kind = TokenKind::Float;
            t.real = v;
            return t;
        }
    }
    t.kind = TokenKind::Name;
    return t;
}

}  // namespace

void TextLexer::skipSpaceAndComments() {
    while (at_ < end_) {
        const char c = *at_;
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
                if (*at_ == '\\' && at_ + 1 < end_ && (at_[1] == '\\' || at_[1] == '"')) {
                    escaped = true;
                    ++at_;
                }
                if (*at_ == '\n') ++line_;
                ++at_;
            }
            if (at_ >= end_) return error("a string runs to the end of the file");
            t.kind = TokenKind::String;
            t.text = std::string_view(start, static_cast<std::size_t>(at_ - start));
            ++at_;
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
        case '>':
        case '(':
        case ')':
            return error("an unexpected character");
        default: break;
    }
    const char* start = at_;
    while (at_ < end_ && !isDelimiter(*at_)) ++at_;
    return wordToken(std::string_view(start, static_cast<std::size_t>(at_ - start)));
}

std::string TextLexer::position() const { return "line " + std::to_string(line_); }

}  // namespace kelmar::xfile
