#pragma once
// The player's command line: the setup switch of the original and our own
// long options for windowed play, authoring and headless capture.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "timeline/Settings.h"

namespace kelmar {

// The frames a headless run draws: frame k at clock from + k / fps for every
// such clock below `to`, each width x height with the 4:3 picture centred.
struct FrameSpan {
    int fps = 0;
    float from = 0.0f;
    std::optional<float> to;  // default: the show's length
    int width = 640;
    int height = 480;
};

// Frame sizes a headless run accepts, the smallest and the largest.
constexpr int kMinFrameWidth = 160, kMinFrameHeight = 120;
constexpr int kMaxFrameWidth = 7680, kMaxFrameHeight = 4320;
// Steps per second of show time a timedemo takes unless told.
constexpr int kTimedemoFps = 30;

struct CaptureOptions {
    FrameSpan span;
    std::string directory;  // PNG frames and the WAV soundtrack; empty with only a video
    std::string video;      // an .mp4 of the frames and the sound, when set
    bool replace = false;   // an earlier capture's frames in `directory` are removed first
};

struct CommandLine {
    bool showSetup = false;  // "-setup" or "-s", any letter case
    bool help = false;
    bool version = false;  // --version: print the version and stop
    bool listEffects = false;  // --list-effects: print the effect table and stop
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
    std::optional<PlaybackRange> loop;  // --loop FROM TO: live playback only
    std::optional<int> multisample;  // --msaa: 1, 2, 4 or 8 samples per pixel
    std::optional<int> supersample;  // --supersample: 1, 2 or 3 (headless runs only)
    std::optional<CaptureOptions> capture;
    std::optional<FrameSpan> timedemo;
};

// Reads the arguments after the program name. Arguments that are not our
// long options and not the setup switch are ignored, as the original player
// ignored any other command line. False with a message for a malformed or
// unknown long option, a capture option without --capture, or a capture span
// that holds no frame. With --capture, --start is where the capture begins.
// --loop is refused with a headless run and with --start.
bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error);

// Seconds as a user writes them on the command line ("12.5"), for messages.
std::string secondsText(float seconds);

// The usage text for --help.
const char* usageText();

}  // namespace kelmar
