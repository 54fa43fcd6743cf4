#pragma once
// The program's icon, drawn from formulas like everything else the project
// ships: the show's glowing orb in the middle of its spiral, on the evening
// sky of its later scenes.

#include <string>

namespace kelmar::icon {

// The icon as a standalone SVG document, 256 units square.
std::string iconSvg();

}  // namespace kelmar::icon
