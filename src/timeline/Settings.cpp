#include "app/Settings.h"

namespace kelmar {

Settings engineDefaults() {
    return Settings{};
}

Settings productionSettings() {
    Settings s;
    s.bitsPerPixel = 32;
    s.fullscreen = true;
    s.title = "Morvane / Tarnwick";
    s.soundDriver = 0;
    s.musicFile = "media/zelmo.mp3";
    s.scriptFile = "media/zelmo.xml";
    return s;
}

}  // namespace kelmar
