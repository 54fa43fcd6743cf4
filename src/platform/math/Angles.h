#pragma once
// Angle units: the engine works in radians; files and scripts often give
// degrees. The one pi, in double for arithmetic done in double and in float.

#include <numbers>

namespace kelmar {

inline constexpr double kPiDouble = std::numbers::pi;
inline constexpr float kPi = std::numbers::pi_v<float>;
// Radians in one degree.
inline constexpr float kRadiansPerDegree = kPi / 180.0f;

constexpr float degreesToRadians(float degrees) { return degrees * kRadiansPerDegree; }

}  // namespace kelmar
