/*
 * Checks values against a property's declared meaning and turns the meaning into short text for
 * listings; in both, declared choices take precedence over the range.
 */
#include "timeline/PropertyMeaning.h"

#include <cmath>
#include <cstdio>

namespace kelmar {

namespace {

std::string number(float value) {
    char text[32];
    // %g keeps listings short: 0.5 prints as 0.5 and 180 as 180.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

}  // namespace

bool PropertyMeaning::admits(float value) const {
    // NaN fits only a meaning that declares nothing, since every comparison with it fails.
    if (std::isnan(value)) return empty();
    if (!choices.empty()) {
        if (!flags) {
            for (const NamedValue& choice : choices)
                if (value == static_cast<float>(choice.value)) return true;
            return false;
        }
        // As flags, the value must be a non-negative integer whose bits all belong to some choice:
        // with choices 1, 2 and 4, 5 passes while 8 and 2.5 fail.
        if (value < 0.0f || value != std::trunc(value) || value > 2147483647.0f) return false;
        std::uint32_t known = 0;
        for (const NamedValue& choice : choices) known |= static_cast<std::uint32_t>(choice.value);
        return (static_cast<std::uint32_t>(value) & ~known) == 0;
    }
    return (!low || value >= *low) && (!high || value <= *high);
}

std::string PropertyMeaning::describe() const {
    std::string text;
    if (!choices.empty()) {
        if (flags) text = "any sum of ";
        for (const NamedValue& choice : choices) {
            if (&choice != &choices.front()) text += ", ";
            text += std::to_string(choice.value);
            text += ' ';
            text += choice.name;
        }
        return text;
    }
    if (low && high)
        text = number(*low) + " to " + number(*high);
    else if (low)
        text = number(*low) + " or more";
    else if (high)
        text = "up to " + number(*high);
    if (unit) {
        if (!text.empty()) text += ' ';
        text += unit;
    }
    return text;
}

}  // namespace kelmar
