#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/Text.h"

namespace kelmar {

namespace {

bool parseNumber(const std::string& text, double& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

bool parseSeconds(const std::string& text, float& value) {
    double v = 0.0;
    if (!parseNumber(text, v)) return false;
    value = static_cast<float>(v);
    return true;
}

bool parseUnsigned(const std::string& text, std::uint32_t& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

bool parseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    std::uint32_t w = 0, h = 0;
    if (!parseUnsigned(text.substr(0, x), w) || !parseUnsigned(text.substr(x + 1), h)) return false;
    if (w == 0 || h == 0 || w > 16384 || h > 16384) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace

std::string secondsText(float seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(seconds));
    return text;
}

bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
    out = CommandLine{};
    CaptureOptions capture;
    bool captureGiven = false;
    bool fpsGiven = false;
    bool fromGiven = false;
    std::string captureOnly;  // the last option that means something only with --capture

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Options that take a value read the next argument.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            into = args[++i];
            return true;
        };
        auto bad = [&](const std::string& text) {
            error = arg + ": not a valid value: " + text;
            return false;
        };
        std::string v;

        if (equalsIgnoreCase(arg, "-setup") || equalsIgnoreCase(arg, "-s")) {
            out.showSetup = true;
        } else if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--window") {
            out.fullscreen = false;
        } else if (arg == "--fullscreen") {
            out.fullscreen = true;
        } else if (arg == "--no-sound") {
            out.noSound = true;
        } else if (arg == "--status") {
            out.status = true;
        } else if (arg == "--data") {
            if (!value(v)) return false;
            out.data = v;
        } else if (arg == "--offset") {
            std::uint32_t offset = 0;
            if (!value(v)) return false;
            if (!parseUnsigned(v, offset)) return bad(v);
            out.offset = offset;
        } else if (arg == "--password") {
            if (!value(v)) return false;
            out.password = v;
        } else if (arg == "--media-dir") {
            if (!value(v)) return false;
            out.mediaDir = v;
        } else if (arg == "--script") {
            if (!value(v)) return false;
            out.script = v;
        } else if (arg == "--music") {
            if (!value(v)) return false;
            out.music = v;
        } else if (arg == "--start") {
            float s = 0.0f;
            if (!value(v)) return false;
            if (!parseSeconds(v, s) || s < 0.0f) return bad(v);
            out.start = s;
        } else if (arg == "--capture") {
            if (!value(capture.directory)) return false;
            captureGiven = true;
        } else if (arg == "--fps") {
            std::uint32_t fps = 0;
            if (!value(v)) return false;
            if (!parseUnsigned(v, fps) || fps == 0 || fps > 1000) return bad(v);
            capture.fps = static_cast<int>(fps);
            fpsGiven = true;
            captureOnly = arg;
        } else if (arg == "--from") {
            if (!value(v)) return false;
            if (!parseSeconds(v, capture.from) || capture.from < 0.0f) return bad(v);
            fromGiven = true;
            captureOnly = arg;
        } else if (arg == "--to") {
            if (!value(v)) return false;
            float to = 0.0f;
            if (!parseSeconds(v, to) || to < 0.0f) return bad(v);
            capture.to = to;
            captureOnly = arg;
        } else if (arg == "--size") {
            if (!value(v)) return false;
            if (!parseSize(v, capture.width, capture.height)) return bad(v);
            captureOnly = arg;
        } else if (arg == "--video") {
            if (!value(capture.video)) return false;
            captureOnly = arg;
        } else if (arg.rfind("--", 0) == 0) {
            error = "unknown option " + arg + " (see --help)";
            return false;
        }
        // Anything else is ignored, as the original player ignored it.
    }

    // Silently ignoring any of these would cost a whole unseen run that
    // writes nothing, or a capture of other frames than asked for.
    if (!captureGiven) {
        if (!captureOnly.empty()) {
            error = captureOnly + " only applies with --capture DIR --fps N";
            return false;
        }
        return true;
    }
    if (!fpsGiven) {
        error = "--capture needs --fps";
        return false;
    }
    if (out.start) {
        if (fromGiven) {
            error = "--start and --from both say where the capture begins: give one";
            return false;
        }
        capture.from = *out.start;
    }
    if (capture.to && *capture.to <= capture.from) {
        error = "--to " + secondsText(*capture.to) + " must be after --from " + secondsText(capture.from);
        return false;
    }
    out.capture = capture;
    return true;
}

const char* usageText() {
    return "usage: kelmar [-setup | -s] [options]\n"
           "  -setup, -s              show the setup dialog first\n"
           "  --window | --fullscreen play in a window or full screen (default)\n"
           "  --no-sound              play without sound\n"
           "  --status                show the time and frame rate\n"
           "  --data FILE             read media from the archive in FILE\n"
           "  --offset N              the archive starts at byte N of FILE\n"
           "  --password WORD         the archive's password (or KELMAR_PASSWORD)\n"
           "  --media-dir DIR         read media from a folder instead of an archive\n"
           "  --script NAME           another demo script (default media/zelmo.xml)\n"
           "  --music NAME            another soundtrack (default media/zelmo.mp3)\n"
           "  --start SECONDS         begin playback there\n"
           "  --capture DIR --fps N [--from S] [--to S] [--size WxH] [--video FILE.mp4]\n"
           "                          render frames and soundtrack headless into DIR\n"
           "  --help                  this text\n"
           "While playing: F1/F2 seek back/forward, F3 or the middle button pause,\n"
           "F4 screenshot, mouse buttons and wheel seek, any other key quits.\n";
}

}  // namespace kelmar
