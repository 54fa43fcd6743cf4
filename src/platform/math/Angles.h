#pragma once
// Angle units: the engine works in radians; files often give degrees.

namespace kelmar {

constexpr float kPi = 3.14159265358979f;

constexpr float degreesToRadians(float degrees) { return degrees * (kPi / 180.0f); }

}  // namespace kelmar
