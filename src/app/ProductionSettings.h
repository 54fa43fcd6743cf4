#pragma once
// The production's own settings: full screen, 32 bits, sound on, its title,
// script and soundtrack.

#include "timeline/Settings.h"

namespace kelmar {

Settings productionSettings();

}  // namespace kelmar
