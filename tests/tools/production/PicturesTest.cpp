// The noise the generated textures are made from: it tiles, stays in range,
// varies, and repeats for a seed.

#include <gtest/gtest.h>

#include <algorithm>

#include "Pictures.h"

namespace kelmar::production {
namespace {

TEST(Noise, TilesStaysInRangeAndFollowsItsSeed) {
    for (int cells : {1, 3, 8}) {
        SCOPED_TRACE(cells);
        double low = 1.0, high = 0.0;
        for (int i = 0; i < 50; ++i) {
            const double x = i * 0.0371, y = i * 0.0593;
            const double v = fractalNoise(x, y, cells, 4, 7);
            low = std::min(low, v);
            high = std::max(high, v);
            // Seamless across both edges, and for negative coordinates too.
            EXPECT_NEAR(fractalNoise(x + 1.0, y, cells, 4, 7), v, 1e-12);
            EXPECT_NEAR(fractalNoise(x, y - 1.0, cells, 4, 7), v, 1e-12);
        }
        EXPECT_GE(low, 0.0);
        EXPECT_LE(high, 1.0);
        EXPECT_GT(high - low, 0.05);  // not flat
    }
    EXPECT_EQ(tileableNoise(0.3, 0.7, 5, 1), tileableNoise(0.3, 0.7, 5, 1));
    EXPECT_NE(tileableNoise(0.3, 0.7, 5, 1), tileableNoise(0.3, 0.7, 5, 2));
}

}  // namespace
}  // namespace kelmar::production
