#pragma once
// What the numbers of a property mean, as its effect's table declares them:
// a unit (degrees, seconds, pixels, ...), or named choices, and a range.
// Listings print it; the script loader says in one line when a script gives
// a value the meaning does not admit, and the effect still gets the value.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kelmar {

// One of a property's choices: the number a script writes and its name.
struct NamedValue {
    std::int32_t value;
    const char* name;
};

struct PropertyMeaning {
    const char* unit = nullptr;
    // With choices, a value is one of them (or, with `flags`, a sum of
    // distinct ones); the range is not used.
    std::span<const NamedValue> choices = {};
    bool flags = false;
    // Inclusive ends; either may be open.
    std::optional<float> low = {};
    std::optional<float> high = {};

    bool empty() const { return !unit && choices.empty() && !low && !high; }

    // Whether `value` (as the effect reads it: integers already truncated)
    // is one the meaning names.
    bool admits(float value) const;

    // For listings: "degrees", "0 to 1", "1 to 179 degrees", "0 or more",
    // "0 off, 1 on", "any sum of 1 target, 2 depth, 4 stencil"; empty when
    // nothing is declared.
    std::string describe() const;
};

}  // namespace kelmar
