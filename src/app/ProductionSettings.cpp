#include "app/ProductionSettings.h"

namespace kelmar {

Settings productionSettings() {
    Settings s = engineDefaults();
    s.bitsPerPixel = 32;
    s.fullscreen = true;
    s.title = "Morvane / Tarnwick";
    s.soundDriver = 0;
    s.musicFile = "media/zelmo.mp3";
    s.scriptFile = "media/zelmo.xml";
    // The built-in production's password, chosen when the player is built;
    // KELMAR_PASSWORD or --password replace it.
    s.archivePassword = KELMAR_PRODUCTION_PASSWORD;
    return s;
}

}  // namespace kelmar
