#pragma once
// The player's command line: the setup switch of the original and our own
// long options for windowed play, authoring and headless capture.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "timeline/Settings.h"

namespace kelmar {

struct CaptureOptions {
    std::string directory;
    int fps = 0;
    float from = 0.0f;
    std::optional<float> to;  // default: the show's length
    int width = 640;
    int height = 480;
    std::string video;  // an .mp4 to mux frames and sound into, when set
};

struct CommandLine {
    bool showSetup = false;  // "-setup" or "-s", any letter case
    bool help = false;
    std::optional<bool> fullscreen;
    bool noSound = false;
    bool status = false;
    std::optional<std::string> data;
    std::optional<std::uint32_t> offset;
    std::optional<std::string> password;
    std::optional<std::string> mediaDir;
    std::optional<std::string> script;
    std::optional<std::string> music;
    std::optional<float> start;
    std::optional<CaptureOptions> capture;
};

// Reads the arguments after the program name. Arguments that are not our
// long options and not the setup switch are ignored, as the original player
// ignored any other command line. False with a message for a malformed or
// unknown long option, a capture option without --capture, or a capture span
// that holds no frame. With --capture, --start is where the capture begins.
bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);

// Seconds as a user writes them on the command line ("12.5"), for messages.
std::string secondsText(float seconds);

// The usage text for --help.
const char* usageText();

}  // namespace kelmar
