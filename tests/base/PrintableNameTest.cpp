// Names quoted in messages: cut to a bounded length, control characters
// shown rather than sent to the terminal.

#include <gtest/gtest.h>

#include <string>

#include "base/PrintableName.h"

namespace kelmar {
namespace {

TEST(PrintableName, CutsLongNamesAndEscapesControlCharacters) {
    const std::string twoHundred(200, 'a');
    // 199 'a' then a two-byte character that would straddle the limit.
    const std::string straddling = std::string(199, 'a') + "\xC3\xA9" + "tail";
    const struct {
        const char* what;
        std::string name;
        std::string shown;
    } cases[] = {
        {"plain", "media/zelmo.xml", "media/zelmo.xml"},
        {"empty", "", ""},
        {"UTF-8 kept", "m\xC3\xA9" "dia.jpg", "m\xC3\xA9" "dia.jpg"},
        {"new line forging a line", "a.jpg\nkelmar: all fine", "a.jpg\\x0Akelmar: all fine"},
        {"escape sequence", "\x1B[2Jx", "\\x1B[2Jx"},
        {"tab, carriage return, delete", "a\tb\rc\x7F", "a\\x09b\\x0Dc\\x7F"},
        {"exactly the limit", twoHundred, twoHundred},
        {"one over", twoHundred + "b", twoHundred + "..."},
        {"cut before a split character", straddling, std::string(199, 'a') + "..."},
    };
    for (const auto& c : cases) EXPECT_EQ(printableName(c.name), c.shown) << c.what;

    // A 100 MB name costs a line of a bounded size.
    EXPECT_EQ(printableName(std::string(100'000'000, '\n')).size(), 200u * 4 + 3);
}

}  // namespace
}  // namespace kelmar
