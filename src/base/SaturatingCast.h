#pragma once
// A float turned into an integer where the float may come from outside (a
// script, a file, a channel): truncated toward zero as a cast is, but NaN
// reads as 0 and values past the integer's range stop at its ends, where a
// plain cast would be undefined.

#include <cmath>
#include <concepts>
#include <limits>

namespace kelmar {

template <std::integral Int>
Int saturatingCast(double value) {
    constexpr Int lo = std::numeric_limits<Int>::min();
    constexpr Int hi = std::numeric_limits<Int>::max();
    if (std::isnan(value)) return 0;
    // Both ends are powers of two (or one less), so the comparisons are exact
    // in double: a 64-bit maximum rounds up to 2^63, the first value past it.
    if (value <= static_cast<double>(lo)) return lo;
    if (value >= static_cast<double>(hi)) return hi;
    return static_cast<Int>(value);
}

}  // namespace kelmar
