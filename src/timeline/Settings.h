#pragma once
// The settings the engine is initialised with: display, sound, archive and
// playback choices. The production fills in its values; the command line and
// the setup dialog change them.

#include <cstdint>
#include <string>

namespace kelmar {

struct Settings {
    int displayEntry = -1;  // -1: choose automatically
    int width = 640;
    int height = 480;
    int bitsPerPixel = -1;  // -1: any depth
    bool fullscreen = false;
    // Headless rendering (capture, timedemo): the back buffer takes any
    // width x height instead of a size of the display list.
    bool offscreen = false;
    std::string title;
    int soundDriver = -1;  // -1: no sound
    std::string musicFile;
    std::string archiveFile;
    std::string archivePassword;  // never printed or logged
    std::uint32_t archiveOffset = 0;
    std::string overlayFont;

    // Authoring: media names resolve under this folder instead of an archive.
    std::string mediaDir;
    // The demo script, a media name.
    std::string scriptFile;
    // Where playback begins, in seconds.
    float startTime = 0.0f;
};

// The engine's own defaults.
Settings engineDefaults();

}  // namespace kelmar
