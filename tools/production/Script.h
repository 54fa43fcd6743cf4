#pragma once
// The production's demo script.

#include <string>

namespace kelmar::production {

// The show's length in seconds; the script's length attribute says the same.
constexpr double kShowLength = 45.0;

std::string demoScript();

}  // namespace kelmar::production
