#pragma once
// The settings the engine is initialised with: display, sound, archive and
// playback choices. The production fills in its values; the command line and
// the setup dialog change them.

#include <cstdint>
#include <optional>
#include <string>

namespace kelmar {

// A stretch of the show, in seconds: from is before to.
struct PlaybackRange {
    float from = 0.0f;
    float to = 0.0f;
};

struct Settings {
    int displayEntry = -1;  // -1: choose automatically
    int width = 640;
    int height = 480;
    int bitsPerPixel = -1;  // -1: any depth
    bool fullscreen = false;
    // Headless rendering (capture, timedemo): the back buffer takes any
    // width x height instead of a size of the display list.
    bool offscreen = false;
    // Anti-aliasing: samples per pixel (1 none, 0 what the driver does
    // well) and, for headless rendering, the supersampling factor (1 none).
    int multisample = 0;
    int supersample = 1;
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
    // Authoring: live playback goes back to `from` whenever it reaches `to`
    // (or the show's end, if sooner), instead of ending.
    std::optional<PlaybackRange> loop;
};

// The engine's own defaults.
Settings engineDefaults();

}  // namespace kelmar
