/*
 * Splits a copy of the scene text into lines, each into token views, and lets callers read the
 * tokens in order through a cursor. `next_` marks where the following line starts, `readLine` sets
 * `line_` and calls `split` to rebuild `tokens_` and reset the cursor, and each `read*` call
 * consumes one token. The line and the tokens are views into the reader's own `text_`, so they
 * last only as long as the reader.
 */
#include "scene/lightwave/LineReader.h"

#include "base/Text.h"

namespace kelmar {

namespace {

bool isSeparator(char c) { return c == ' ' || c == '\t'; }

// Calls f(token) for each run of non-separators of `text`; stops when f
// returns true and reports that.
template <class F>
bool forEachToken(std::string_view text, F&& f) {
    // Runs of spaces and tabs count as one separator, and leading or trailing ones yield no empty
    // token. For example, " a\t b " gives "a" and "b".
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isSeparator(text[i])) ++i;
        std::size_t start = i;
        while (i < text.size() && !isSeparator(text[i])) ++i;
        if (i > start && f(text.substr(start, i - start))) return true;
    }
    return false;
}

}  // namespace

LineReader::LineReader(std::string_view text) : text_(text) {}

bool LineReader::readLine() {
    // At the end, the line, tokens and cursor are cleared, so `line()` is empty and no token reads
    // succeed.
    if (next_ >= text_.size()) {
        line_ = {};
        tokens_.clear();
        cursor_ = 0;
        return false;
    }
    std::string_view rest = std::string_view(text_).substr(next_);
    std::size_t lf = rest.find('\n');
    std::string_view line = lf == std::string_view::npos ? rest : rest.substr(0, lf);
    next_ += lf == std::string_view::npos ? rest.size() : lf + 1;
    // A CR is stripped only when an LF was found. For "a\r\nb\r", the lines are "a" and "b\r".
    if (!line.empty() && line.back() == '\r' && lf != std::string_view::npos) line.remove_suffix(1);
    line_ = line;
    split();
    return true;
}

void LineReader::split() {
    tokens_.clear();
    // Each new line starts with its cursor on its first token.
    cursor_ = 0;
    forEachToken(line_, [&](std::string_view token) {
        tokens_.push_back(token);
        return false;
    });
}

void LineReader::skipToken() {
    if (cursor_ < tokens_.size()) ++cursor_;
}

bool LineReader::readFloat(float& out) {
    if (!hasToken()) return false;
    // The cursor moves only when a token was there to read, so reads past the end leave `out`
    // unchanged.
    out = parseFloatC(tokens_[cursor_++]);
    return true;
}

bool LineReader::readInt(std::int32_t& out) {
    if (!hasToken()) return false;
    out = parseIntC(tokens_[cursor_++]);
    return true;
}

bool LineReader::readString(std::string& out) {
    if (!hasToken()) return false;
    out = tokens_[cursor_++];
    return true;
}

// The keywords form the outer loop, so the order of the table decides, not the order on the line.
// Any token may match, not only the first. For example, with table "A B", the line "B A" gives 0.
int LineReader::matchKeyword(std::string_view table) const {
    int index = 0;
    int found = -1;
    forEachToken(table, [&](std::string_view keyword) {
        for (std::string_view token : tokens_) {
            if (equalsIgnoreCase(token, keyword)) {
                found = index;
                return true;
            }
        }
        ++index;
        return false;
    });
    return found;
}

}  // namespace kelmar
