#pragma once
// Reads LightWave scene text line by line and token by token. A line ends
// at LF or CR LF (the last line may end at the end of the data); it is split
// into tokens at spaces and tabs, and a cursor walks the tokens.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/RefObject.h"

namespace kelmar {

class LineReader : public RefObject {
public:
    // Keeps its own copy of the text.
    explicit LineReader(std::string_view text);

    // Moves to the next line; false at the end of the data.
    bool readLine();
    // The raw text of the current line, without its line end.
    std::string_view line() const { return line_; }
    bool lineContains(std::string_view text) const { return line_.find(text) != std::string_view::npos; }
    // A value given by envelope blocks on the following lines instead of by
    // numbers on this line.
    bool hasEnvelopeMarker() const { return lineContains("(envelope)"); }

    std::size_t tokenCount() const { return tokens_.size(); }
    bool hasToken() const { return cursor_ < tokens_.size(); }
    // Advances the cursor by one if a token is left.
    void skipToken();
    // Each reads the token at the cursor and advances; false when no token is
    // left. Numbers use the longest leading number of the token (0 if none).
    bool readFloat(float& out);
    bool readInt(std::int32_t& out);
    bool readString(std::string& out);

    // The index of the first keyword of `table` (keywords separated by
    // spaces and tabs) that equals, ignoring ASCII case, any token of the
    // current line; -1 when none does.
    int matchKeyword(std::string_view table) const;

private:
    void split();

    std::string text_;
    std::size_t next_ = 0;  // where the next line starts
    std::string_view line_;
    std::vector<std::string_view> tokens_;
    std::size_t cursor_ = 0;
};

}  // namespace kelmar
