// What a property's numbers mean: which values a meaning admits (the loader
// warns about the others) and how listings describe it.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "timeline/Property.h"

namespace kelmar {
namespace {

// The choices leave a gap at 2, so 2 is not admitted.
constexpr NamedValue kBlends[] = {{0, "opaque"}, {1, "add"}, {3, "alpha"}};
// The flags are single bits, so their sums 0 to 7 are admitted and 8, an unnamed bit, is not.
constexpr NamedValue kClearBits[] = {{1, "picture"}, {2, "depth"}, {4, "stencil"}};
constexpr PropertyMeaning kChoices{.choices = kBlends};
constexpr PropertyMeaning kFlags{.choices = kClearBits, .flags = true};
// Both ends of a range are included: 1 and 179 are admitted.
constexpr PropertyMeaning kFov{.unit = "degrees", .low = 1.0f, .high = 179.0f};
// Only one end is given here and in the next meaning; the other end stays open, so infinity and
// -1e30 pass.
constexpr PropertyMeaning kAtLeastZero{.low = 0.0f};
constexpr PropertyMeaning kAtMostTen{.unit = "seconds", .high = 10.0f};
constexpr PropertyMeaning kUnitOnly{.unit = "radians"};
// A meaning with nothing declared admits every value, NaN included, and describes itself as an
// empty string.
constexpr PropertyMeaning kNothing{};

// NaN is rejected wherever choices or a range are declared. Flags must be non-negative whole sums
// of named bits, so 1.5, -1, 9 and 1e12 fail.
TEST(PropertyMeaning, AdmitsTheChoicesTheirSumsOrTheRangeWithBothEndsIncluded) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* what;
        PropertyMeaning meaning;
        float value;
        bool admitted;
    } cases[] = {
        {"a choice", kChoices, 3.0f, true},
        {"a gap between choices", kChoices, 2.0f, false},
        {"past the last choice", kChoices, 4.0f, false},
        {"between two choices", kChoices, 0.5f, false},
        {"a single flag", kFlags, 2.0f, true},
        {"every flag", kFlags, 7.0f, true},
        {"no flag", kFlags, 0.0f, true},
        {"an unnamed bit", kFlags, 8.0f, false},
        {"a named and an unnamed bit", kFlags, 9.0f, false},
        {"negative flags", kFlags, -1.0f, false},
        {"fractional flags", kFlags, 1.5f, false},
        {"huge flags", kFlags, 1e12f, false},
        {"the low end", kFov, 1.0f, true},
        {"the high end", kFov, 179.0f, true},
        {"below the low end", kFov, 0.99f, false},
        {"above the high end", kFov, 179.5f, false},
        {"not a number in a range", kFov, nan, false},
        {"not a number among choices", kChoices, nan, false},
        {"an open high end", kAtLeastZero, inf, true},
        {"under an open high end", kAtLeastZero, -0.001f, false},
        {"an open low end", kAtMostTen, -1e30f, true},
        {"over a high end alone", kAtMostTen, 10.5f, false},
        {"a unit admits anything", kUnitOnly, -1e30f, true},
        {"nothing declared admits not-a-number", kNothing, nan, true},
    };
    for (const auto& c : cases) EXPECT_EQ(c.meaning.admits(c.value), c.admitted) << c.what << ": " << c.value;
}

// Choices are written as "value name" pairs, flags are prefixed with "any sum of", a range reads
// "low to high unit", one end alone reads "or more" or "up to", and values are printed in their
// shortest form, such as 0.25.
TEST(PropertyMeaning, DescribesUnitChoicesAndRangeInWords) {
    const struct {
        PropertyMeaning meaning;
        const char* words;
    } cases[] = {
        {kChoices, "0 opaque, 1 add, 3 alpha"},
        {kFlags, "any sum of 1 picture, 2 depth, 4 stencil"},
        {kFov, "1 to 179 degrees"},
        {kAtLeastZero, "0 or more"},
        {kAtMostTen, "up to 10 seconds"},
        {kUnitOnly, "radians"},
        {PropertyMeaning{.low = 0.25f, .high = 0.5f}, "0.25 to 0.5"},
        {kNothing, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.meaning.describe(), c.words);
}

// An integer property truncates toward zero before judging: 1.9 becomes 1, a choice; -0.5 becomes
// 0; 2.5 becomes 2, a gap. A float property judges 1.9 itself, which is above its high end of 1.
TEST(PropertyMeaning, AnIntegerPropertyJudgesTheValueItWouldStore) {
    PropertySet set;
    const Property* blend = set.declare("blend", PROP_INT, 1, "0", kChoices);
    const Property* amount = set.declare("amount", PROP_FLOAT, 1, "0", PropertyMeaning{.low = 0.0f, .high = 1.0f});
    // The declared meaning refers to kBlends itself rather than to a copy: the first choice has
    // the table's own address.
    EXPECT_EQ(&blend->meaning().choices.front(), &kBlends[0]);
    // A key of 1.9 makes the integer 1, a choice; the float keeps it.
    EXPECT_TRUE(blend->admits(1.9f));
    EXPECT_TRUE(blend->admits(-0.5f));  // truncated to 0
    EXPECT_FALSE(blend->admits(2.5f));
    EXPECT_FALSE(amount->admits(1.9f));
    EXPECT_TRUE(amount->admits(0.9f));
}

}  // namespace
}  // namespace kelmar
