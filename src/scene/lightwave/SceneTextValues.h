#pragma once
// Values after a statement keyword on the current line of scene text, shared
// by the readers of both generations.

#include <cstdint>

#include "scene/lightwave/LightWave6Object.h"
#include "scene/lightwave/LineReader.h"

namespace kelmar {

// The number after the keyword (0 when missing).
float floatAfterKeyword(LineReader& r);
std::int32_t intAfterKeyword(LineReader& r);
// Three numbers after the keyword, each times `scale`.
Float3 colourAfterKeyword(LineReader& r, float scale = 1.0f);

}  // namespace kelmar
