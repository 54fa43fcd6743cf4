// Numbers and names read the same way whatever locale a library has set.

#include <gtest/gtest.h>

#include <cmath>

#include "base/Text.h"

namespace kelmar {
namespace {

// Like atoi: leading spaces and one sign are skipped, digits run to the first non-digit ("-1.7" →
// −1), no digits gives 0, and out-of-range values clamp to INT32_MAX or INT32_MIN.
TEST(Text, IntegersReadLikeAtoi) {
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"12", 12},   {" -3", -3},  {"+7x", 7}, {"abc", 0},           {"", 0},
        {"-1.7", -1}, {"4 5", 4},   {"--2", 0}, {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(parseIntC(c.text), c.value) << c.text;
}

// Only '.' is a decimal point, so "3,5" reads 3; "0x10" reads as a hex float, 16; overflow gives
// infinity and underflow 0.
TEST(Text, FloatsReadLikeAtofInTheCLocale) {
    const struct {
        const char* text;
        float value;
    } cases[] = {
        {"0.5", 0.5f}, {" -1.25", -1.25f}, {"1e2", 100.0f}, {"3,5", 3.0f}, {"x", 0.0f},
        {"", 0.0f},    {"+.5", 0.5f},     {"0x10", 16.0f}, {"7abc", 7.0f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(parseFloatC(c.text), c.value) << c.text;
    EXPECT_TRUE(std::isinf(parseFloatC("1e999")));
    EXPECT_EQ(parseFloatC("1e-999"), 0.0f);
}

TEST(Text, CaseInsensitiveNames) {
    EXPECT_TRUE(equalsIgnoreCase("ClearScreen", "clearscreen"));
    EXPECT_FALSE(equalsIgnoreCase("clearscreen", "clearscreen2"));
    EXPECT_TRUE(endsWithIgnoreCase("MUSIC.MP3", ".mp3"));
    // "mp3" is shorter than the suffix, so it cannot end with it.
    EXPECT_FALSE(endsWithIgnoreCase("mp3", ".mp3"));
    EXPECT_EQ(toLowerAscii("A/B\\C"), "a/b\\c");
}

}  // namespace
}  // namespace kelmar
