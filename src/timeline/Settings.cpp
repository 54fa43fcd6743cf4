/*
 * Returns a value-initialised Settings, so every member keeps its declared default.
 */
#include "timeline/Settings.h"

namespace kelmar {

Settings engineDefaults() {
    return Settings{};
}

}  // namespace kelmar
