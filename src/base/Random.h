#pragma once
// The one random sequence effects draw from: a linear congruential generator
// (x = x * 214013 + 2531011, 15 bits out of the high half) that starts from
// a fixed seed and never depends on the clock or on addresses, so the same
// show captured twice gives the same frames.

#include <cstdint>

namespace kelmar {

class Random {
public:
    static constexpr std::uint32_t kSeed = 1;

    // The next value, 0 ... 32767.
    std::int32_t next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<std::int32_t>((state_ >> 16) & 0x7FFF);
    }
    // lo + (hi - lo) * r / 32767 for the next r: both ends can be drawn.
    float range(float lo, float hi) {
        constexpr float kScale = 1.0f / 32767.0f;
        return lo + (hi - lo) * static_cast<float>(next()) * kScale;
    }
    void reseed(std::uint32_t seed = kSeed) { state_ = seed; }

private:
    std::uint32_t state_ = kSeed;
};

}  // namespace kelmar
