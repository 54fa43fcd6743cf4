// Floats from outside turned into integers of each width the engine uses:
// truncated inside the range, the nearest end beyond it, 0 for NaN. The
// 64-bit ends are where a careless bound goes wrong, since 2^63 - 1 is not
// a double.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "base/SaturatingCast.h"

namespace kelmar {
namespace {

TEST(SaturatingCast, TruncatesInsideTheRangeAndStopsAtItsEnds) {
    const double largestBelowTwoTo63 = std::nextafter(9223372036854775808.0, 0.0);
    const struct {
        double value;
        std::int64_t asInt64;
        std::int32_t asInt32;
        std::uint8_t asByte;
    } cases[] = {
        {2.9, 2, 2, 2},
        {-2.9, -2, -2, 0},
        {255.99, 255, 255, 255},
        {256.0, 256, 256, 255},
        {2147483647.5, 2147483647, INT32_MAX, 255},
        {-2147483648.9, -2147483648, INT32_MIN, 0},
        {largestBelowTwoTo63, 9223372036854774784, INT32_MAX, 255},
        {9223372036854775808.0, INT64_MAX, INT32_MAX, 255},
        {-9223372036854775808.0, INT64_MIN, INT32_MIN, 0},
        {1e30, INT64_MAX, INT32_MAX, 255},
        {INFINITY, INT64_MAX, INT32_MAX, 255},
        {-INFINITY, INT64_MIN, INT32_MIN, 0},
        {NAN, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(saturatingCast<std::int64_t>(c.value), c.asInt64) << c.value;
        EXPECT_EQ(saturatingCast<std::int32_t>(c.value), c.asInt32) << c.value;
        EXPECT_EQ(saturatingCast<std::uint8_t>(c.value), c.asByte) << c.value;
    }
}

}  // namespace
}  // namespace kelmar
