#pragma once
// Script layers that join two moments of the show.

#include <string>
#include <string_view>

namespace kelmar::production {

// A layer from `start` lasting `length` seconds over which the screen goes
// to the colour `rgb` ("r,g,b") at the middle and back: through black across
// a cut (start -1, length 2), a white flash between two scenes.
std::string fadeThrough(std::string_view rgb, double start, double length);

}  // namespace kelmar::production
