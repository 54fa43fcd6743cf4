#include <gtest/gtest.h>

#include "base/Random.h"

namespace kelmar {
namespace {

TEST(Random, StartsFromTheFixedSeedAndRepeatsAfterReseeding) {
    // x = x * 214013 + 2531011 from x = 1, bits 16-30: worked out by hand
    // for the first two (1 * 214013 + 2531011 = 2745024, >> 16 = 41).
    const std::int32_t expected[] = {41, 18467, 6334, 26500, 19169};
    Random random;
    for (std::int32_t want : expected) EXPECT_EQ(random.next(), want);
    random.reseed();
    EXPECT_EQ(random.next(), 41);
}

TEST(Random, RangeReachesBothEnds) {
    Random random;
    // r = 41: 2 + 4 * 41 / 32767.
    EXPECT_FLOAT_EQ(random.range(2.0f, 6.0f), 2.0f + 4.0f * 41.0f / 32767.0f);
    float lo = 1.0f, hi = 0.0f;
    for (int i = 0; i < 200000; ++i) {
        const float v = random.range(0.0f, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_EQ(lo, 0.0f);
    EXPECT_EQ(hi, 1.0f);
}

}  // namespace
}  // namespace kelmar
