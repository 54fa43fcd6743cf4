/*
 * Tests the line and token reader for LightWave scene text. It checks how text splits into lines
 * at LF or CR LF, how tokens on the current line are read as strings, floats or ints, how a line
 * is matched against a space-separated keyword table, and how an envelope marker is spotted.
 * allLines drains a reader into strings so that whole inputs can be compared against expected line
 * lists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scene/lightwave/LineReader.h"

namespace kelmar {
namespace {

// Reads until readLine reports no more lines, copying each line() into a std::string so the result
// compares directly with the expected vectors.
std::vector<std::string> allLines(std::string_view text) {
    LineReader reader(text);
    std::vector<std::string> lines;
    while (reader.readLine()) lines.emplace_back(reader.line());
    return lines;
}

// Only a CR directly before LF ends a line. A final line terminator adds no trailing empty line,
// so the crlf case yields four lines, "" yields none and "\n" yields one empty line.
TEST(LineReader, LinesEndAtLfOrCrLf) {
    const struct {
        const char* name;
        std::string_view text;
        std::vector<std::string> lines;
    } cases[] = {
        {"crlf", "LWSC\r\n3\r\n\r\nFirstFrame 1\r\n", {"LWSC", "3", "", "FirstFrame 1"}},
        {"lf only", "LWSC\n3\n\nFirstFrame 1\n", {"LWSC", "3", "", "FirstFrame 1"}},
        {"mixed", "a\r\nb\nc", {"a", "b", "c"}},
        {"last line without end", "a\r\nb", {"a", "b"}},
        {"lone cr stays in the line", "a\rb\r\nc", {"a\rb", "c"}},
        {"empty", "", {}},
        {"one empty line", "\n", {""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(allLines(c.text), c.lines);
    }
}

TEST(LineReader, TokensAndNumbers) {
    // Six tokens: Key, 1.5, -2, abc, 7x and 3e1. Runs of spaces and tabs separate them, and the CR
    // before LF is not part of the last token.
    LineReader reader("  Key\t 1.5  -2 abc 7x 3e1\r\nnext");
    ASSERT_TRUE(reader.readLine());
    EXPECT_EQ(reader.tokenCount(), 6u);
    std::string word;
    ASSERT_TRUE(reader.readString(word));
    EXPECT_EQ(word, "Key");
    float f = 0;
    ASSERT_TRUE(reader.readFloat(f));
    EXPECT_FLOAT_EQ(f, 1.5f);
    std::int32_t i = 0;
    ASSERT_TRUE(reader.readInt(i));
    EXPECT_EQ(i, -2);
    ASSERT_TRUE(reader.readFloat(f));  // not a number: 0
    EXPECT_EQ(f, 0.0f);
    ASSERT_TRUE(reader.readInt(i));  // the leading number of "7x"
    EXPECT_EQ(i, 7);
    // Skips 3e1, the sixth token, so nothing is left on the line.
    reader.skipToken();
    EXPECT_FALSE(reader.hasToken());
    f = 9;
    EXPECT_FALSE(reader.readFloat(f));
    EXPECT_EQ(f, 9.0f);  // untouched when no token is left
    reader.skipToken();   // harmless at the end
    ASSERT_TRUE(reader.readLine());
    ASSERT_TRUE(reader.readString(word));
    EXPECT_EQ(word, "next");
    // Once the text is exhausted, readLine keeps returning false.
    EXPECT_FALSE(reader.readLine());
    EXPECT_FALSE(reader.readLine());
}

// Indices are zero-based positions in the table. Matching ignores case ("lastframe" gives 1) and
// needs the whole token ("LastFrames" gives -1). Each token is tried, and the lowest table index
// wins over token order.
TEST(LineReader, MatchKeywordFindsTheFirstTableEntryOnAnyToken) {
    const char* table = "FirstFrame LastFrame LightName CameraName";
    const struct {
        const char* line;
        int index;
    } cases[] = {
        {"lastframe 60", 1},
        {"  CameraName  Main", 3},
        // A value that equals an earlier keyword wins over the statement.
        {"LightName FirstFrame", 0},
        {"Unknown 1 2 3", -1},
        {"", -1},
        {"LastFrames", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        LineReader reader(c.line);
        // The result of readLine is ignored; for "" no line is read and matchKeyword still gives
        // -1.
        reader.readLine();
        EXPECT_EQ(reader.matchKeyword(table), c.index);
    }
}

TEST(LineReader, EnvelopeMarker) {
    LineReader reader("LightIntensity (envelope)\r\nLightIntensity 0.5");
    reader.readLine();
    EXPECT_TRUE(reader.hasEnvelopeMarker());
    reader.readLine();
    EXPECT_FALSE(reader.hasEnvelopeMarker());
}

}  // namespace
}  // namespace kelmar
