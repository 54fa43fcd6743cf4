/*
 * Turns the player's argument list into a CommandLine. Each argument is offered first to
 * readPlayerOption and, if not claimed there, to readHeadlessOption. Headless options gather in a
 * HeadlessRequest that records which of them were given. Only once every argument is read does
 * finishHeadlessRun check how they combine and put either a capture or a timedemo span into the
 * result. An Option holds references to the loop's index and the shared error text, so an option
 * that takes a value moves the loop past it, and any failure leaves its message in `error`.
 */
#include "app/CommandLine.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/Text.h"

namespace kelmar {

namespace {

// The whole text must be a number, because from_chars stops at the first character it cannot use:
// "12.5s" leaves ptr at 's' and fails, and an empty text fails with invalid_argument. from_chars
// also accepts "inf" and "nan", and isfinite refuses them.
bool parseNumber(const std::string& text, double& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

// The value is narrowed to float only after parseNumber has taken the whole text. Any range check
// is left to the caller: --start checks only for a negative value, and parseSpanSeconds caps the
// value.
bool parseSeconds(const std::string& text, float& value) {
    double v = 0.0;
    if (!parseNumber(text, v)) return false;
    value = static_cast<float>(v);
    return true;
}

// A place in a headless run: on the show's clock, and within a day and a
// bit, which keeps the frame count in range.
bool parseSpanSeconds(const std::string& text, float& value) {
    // With the cap of 100000 s and the largest --fps of 1000, a run holds at most 1e8 frames, well
    // inside a long.
    return parseSeconds(text, value) && value >= 0.0f && value <= 100000.0f;
}

// from_chars for an unsigned type takes no sign, so "-1" and "+1" fail. A value above 4294967295
// gives result_out_of_range and fails too.
bool parseUnsigned(const std::string& text, std::uint32_t& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

// The text is split at its first 'x' or 'X': "1920x1080" gives 1920 and 1080. "1920x" fails on the
// empty height, and "10x20x30" fails because "20x30" is not a whole number.
bool parseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find_first_of("xX");
    if (x == std::string::npos) return false;
    std::uint32_t w = 0, h = 0;
    if (!parseUnsigned(text.substr(0, x), w) || !parseUnsigned(text.substr(x + 1), h)) return false;
    // The cap keeps both casts to int in range. The real frame limits are checked by the caller.
    if (w > 1000000 || h > 1000000) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace

// %g gives at most six significant digits: 12.5 prints "12.5" and 100000 prints "100000", but
// 1234567 would print "1.23457e+06".
std::string secondsText(float seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(seconds));
    return text;
}

namespace {

// One option on the command line, with the means to take its value (the
// next argument) and to say what is wrong with it.
struct Option {
    // The current argument, as the option name used in messages.
    const std::string& name;
    const std::vector<std::string>& args;
    // The parse loop's own counter, shared by reference, so value() advancing it makes the loop
    // skip the argument just consumed.
    std::size_t& index;
    std::string& error;

    // When no argument follows, this fails with "needs a value" and leaves the index where it was.
    bool value(std::string& into) const {
        if (index + 1 >= args.size()) {
            error = name + " needs a value";
            return false;
        }
        into = args[++index];
        return true;
    }
    // Always returns false, so a caller can write `return done(option.bad(v))` and get
    // Read::Failed with the message set.
    bool bad(const std::string& text) const {
        error = name + ": not a valid value: " + text;
        return false;
    }
};

// NotMine lets the next reader try the argument. Failed stops parsing with `error` already set.
enum class Read { NotMine, Done, Failed };

Read done(bool ok) { return ok ? Read::Done : Read::Failed; }

// What the options seen so far ask of a headless run.
struct HeadlessRequest {
    CaptureOptions capture;
    // These flags are kept apart from the values because a default in CaptureOptions cannot show
    // whether the user gave the option.
    bool captureGiven = false;
    bool videoGiven = false;
    bool timedemoGiven = false;
    bool fpsGiven = false;
    bool fromGiven = false;
    bool replaceGiven = false;
    std::string spanOption;  // the last option that shapes the frames, for messages
};

// The options of playback: display, sound, media and where to begin.
Read readPlayerOption(const Option& option, CommandLine& out) {
    // Only the setup switch ignores letter case; every other name must match exactly. A
    // value-taking option given twice keeps its last value.
    const std::string& arg = option.name;
    std::string v;
    if (equalsIgnoreCase(arg, "-setup") || equalsIgnoreCase(arg, "-s")) {
        out.showSetup = true;
    } else if (arg == "--help" || arg == "-h") {
        out.help = true;
    } else if (arg == "--version") {
        out.version = true;
    } else if (arg == "--list-effects") {
        out.listEffects = true;
    } else if (arg == "--window") {
        out.fullscreen = false;
    } else if (arg == "--fullscreen") {
        out.fullscreen = true;
    } else if (arg == "--no-sound") {
        out.noSound = true;
    } else if (arg == "--status") {
        out.status = true;
    } else if (arg == "--data") {
        if (!option.value(v)) return Read::Failed;
        out.data = v;
    } else if (arg == "--offset") {
        std::uint32_t offset = 0;
        if (!option.value(v)) return Read::Failed;
        if (!parseUnsigned(v, offset)) return done(option.bad(v));
        out.offset = offset;
    } else if (arg == "--password") {
        if (!option.value(v)) return Read::Failed;
        out.password = v;
    } else if (arg == "--media-dir") {
        if (!option.value(v)) return Read::Failed;
        out.mediaDir = v;
    } else if (arg == "--script") {
        if (!option.value(v)) return Read::Failed;
        out.script = v;
    } else if (arg == "--music") {
        if (!option.value(v)) return Read::Failed;
        out.music = v;
    } else if (arg == "--msaa") {
        std::uint32_t samples = 0;
        if (!option.value(v)) return Read::Failed;
        // The count must be exactly one of 1, 2, 4 or 8: "3" parses but is refused, with a message
        // listing the choices.
        if (!parseUnsigned(v, samples) || (samples != 1 && samples != 2 && samples != 4 && samples != 8)) {
            option.error = "--msaa " + v + ": samples per pixel are 1 (none), 2, 4 or 8";
            return Read::Failed;
        }
        out.multisample = static_cast<int>(samples);
    } else if (arg == "--supersample") {
        std::uint32_t factor = 0;
        if (!option.value(v)) return Read::Failed;
        if (!parseUnsigned(v, factor) || factor < 1 || factor > 3) {
            option.error = "--supersample " + v + ": the factor is 1 (none), 2 or 3";
            return Read::Failed;
        }
        out.supersample = static_cast<int>(factor);
    } else if (arg == "--start") {
        float s = 0.0f;
        if (!option.value(v)) return Read::Failed;
        if (!parseSeconds(v, s) || s < 0.0f) return done(option.bad(v));
        out.start = s;
    } else if (arg == "--loop") {
        PlaybackRange range;
        std::string to;
        // If FROM is present but TO is missing, value() has already moved past FROM, and its
        // "needs a value" message is replaced here with the two-value one.
        if (!option.value(v) || !option.value(to)) {
            option.error = "--loop needs two values: FROM TO";
            return Read::Failed;
        }
        if (!parseSpanSeconds(v, range.from)) return done(option.bad(v));
        if (!parseSpanSeconds(to, range.to)) return done(option.bad(to));
        // Written as a negation so that an equal end is refused too: "--loop 5 5" fails.
        if (!(range.to > range.from)) {
            option.error = "--loop " + v + " " + to + ": the range's end must come after its start";
            return Read::Failed;
        }
        out.loop = range;
    } else {
        return Read::NotMine;
    }
    return Read::Done;
}

// The options of capture, video and timedemo runs and the frames they make.
Read readHeadlessOption(const Option& option, HeadlessRequest& run) {
    const std::string& arg = option.name;
    FrameSpan& span = run.capture.span;
    std::string v;
    if (arg == "--capture") {
        if (!option.value(run.capture.directory)) return Read::Failed;
        run.captureGiven = true;
    } else if (arg == "--replace") {
        // Sets the option and its flag together. Whether --capture was also given is checked only
        // in finishHeadlessRun.
        run.capture.replace = run.replaceGiven = true;
    } else if (arg == "--video") {
        if (!option.value(run.capture.video)) return Read::Failed;
        run.videoGiven = true;
    } else if (arg == "--timedemo") {
        run.timedemoGiven = true;
    } else if (arg == "--fps") {
        std::uint32_t fps = 0;
        if (!option.value(v)) return Read::Failed;
        // Zero is refused since frames are spaced 1 / fps apart; the upper bound is 1000.
        if (!parseUnsigned(v, fps) || fps == 0 || fps > 1000) return done(option.bad(v));
        span.fps = static_cast<int>(fps);
        run.fpsGiven = true;
        run.spanOption = arg;
    } else if (arg == "--from") {
        if (!option.value(v)) return Read::Failed;
        if (!parseSpanSeconds(v, span.from)) return done(option.bad(v));
        run.fromGiven = true;
        run.spanOption = arg;
    } else if (arg == "--to") {
        if (!option.value(v)) return Read::Failed;
        float to = 0.0f;
        if (!parseSpanSeconds(v, to)) return done(option.bad(v));
        span.to = to;
        run.spanOption = arg;
    } else if (arg == "--size") {
        if (!option.value(v)) return Read::Failed;
        if (!parseSize(v, span.width, span.height)) return done(option.bad(v));
        // Both dimensions must fall in the headless limits: "100x100" parses but fails because 100
        // < 160.
        if (span.width < kMinFrameWidth || span.height < kMinFrameHeight || span.width > kMaxFrameWidth ||
            span.height > kMaxFrameHeight) {
            option.error = "--size " + v + ": frames are " + std::to_string(kMinFrameWidth) + "x" +
                           std::to_string(kMinFrameHeight) + " to " + std::to_string(kMaxFrameWidth) + "x" +
                           std::to_string(kMaxFrameHeight);
            return Read::Failed;
        }
        // Only the options that shape frames are recorded here, so a later error can name the one
        // that was given without a run to apply to.
        run.spanOption = arg;
    } else {
        return Read::NotMine;
    }
    return Read::Done;
}

// Checks the headless options together and puts the run they ask for (if
// any) into `out`; false with `error` when they do not fit together.
bool finishHeadlessRun(HeadlessRequest& run, CommandLine& out, std::string& error) {
    FrameSpan& span = run.capture.span;
    // The conflicts are checked first, before any default or derived value is set.
    if (out.loop && (run.captureGiven || run.videoGiven || run.timedemoGiven)) {
        error = "--loop plays live: it cannot be combined with --capture, --video or --timedemo";
        return false;
    }
    // `start` is an optional, so "--start 0" counts as given and still conflicts with --loop.
    if (out.loop && out.start) {
        error = "--start and --loop both say where playback begins: give one";
        return false;
    }
    if (run.replaceGiven && !run.captureGiven) {
        error = "--replace only applies with --capture DIR";
        return false;
    }
    if (run.timedemoGiven && (run.captureGiven || run.videoGiven)) {
        error = "--timedemo measures without writing: it cannot be combined with --capture or --video";
        return false;
    }
    // Silently ignoring any of these would cost a whole unseen run that
    // writes nothing, or other frames than asked for.
    if (!run.captureGiven && !run.videoGiven && !run.timedemoGiven) {
        // Only the last span-shaping option is named: with "--fps 30 --size 800x600" the message
        // names --size.
        if (!run.spanOption.empty()) {
            error = run.spanOption + " only applies with --capture DIR, --video FILE or --timedemo";
            return false;
        }
        // A window shows the picture at the window's size: drawing it larger
        // first would only cost.
        if (out.supersample) {
            error = "--supersample only applies with --capture DIR, --video FILE or --timedemo (use --msaa in a window)";
            return false;
        }
        return true;
    }
    // Only a timedemo gets a default rate: kTimedemoFps, 30 steps a second.
    if (!run.fpsGiven) {
        if (!run.timedemoGiven) {
            error = run.captureGiven ? "--capture needs --fps" : "--video needs --fps";
            return false;
        }
        span.fps = kTimedemoFps;
    }
    // H.264 in 4:2:0 colour halves both directions.
    if (run.videoGiven && (span.width % 2 != 0 || span.height % 2 != 0)) {
        error = "--video needs an even width and height, not " + std::to_string(span.width) + "x" +
                std::to_string(span.height);
        return false;
    }
    // This runs after every argument is read, so --start becomes the run's `from` whichever comes
    // first on the line.
    if (out.start) {
        if (run.fromGiven) {
            error = "--start and --from both say where the run begins: give one";
            return false;
        }
        span.from = *out.start;
    }
    // An end equal to the start is refused: "--from 10 --to 10" fails, since no frame clock lies
    // below 10.
    if (span.to && *span.to <= span.from) {
        error = "--to " + secondsText(*span.to) + " must be after --from " + secondsText(span.from);
        return false;
    }
    // A capture or video run keeps the whole CaptureOptions. A timedemo gets only the span,
    // because its directory, video and replace are unused.
    if (run.captureGiven || run.videoGiven)
        out.capture = run.capture;
    else
        out.timedemo = span;
    return true;
}

}  // namespace

bool parseCommandLine(const std::vector<std::string>& args, CommandLine& out, std::string& error) {
    // Resetting first keeps values from an earlier call or a caller's defaults out of the result.
    out = CommandLine{};
    HeadlessRequest run;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const Option option{args[i], args, i, error};
        Read read = readPlayerOption(option, out);
        if (read == Read::NotMine) read = readHeadlessOption(option, run);
        if (read == Read::Failed) return false;
        // Only unclaimed arguments starting with "--" are errors. A single-dash word other than
        // -setup, -s or -h, or a bare word, passes through unused.
        if (read == Read::NotMine && option.name.rfind("--", 0) == 0) {
            error = "unknown option " + option.name + " (see --help)";
            return false;
        }
        // Anything else is ignored, as the original player ignored it.
    }
    // Reached only when every argument was claimed or ignored. The combination check then decides
    // the result.
    return finishHeadlessRun(run, out, error);
}

// The text is a string literal, so the pointer stays valid for the whole program and the caller
// need not free it.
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
           "  --loop FROM TO          play from FROM to TO over and over (authoring)\n"
           "  --capture DIR --fps N [--from S] [--to S] [--size WxH] [--video FILE.mp4] [--replace]\n"
           "                          render frames and soundtrack headless into DIR; a DIR\n"
           "                          holding frames is refused unless --replace removes them\n"
           "  --video FILE.mp4 --fps N [--from S] [--to S] [--size WxH]\n"
           "                          render the show headless into a video (needs ffmpeg)\n"
           "  --timedemo [--size WxH] [--from S] [--to S] [--fps N]\n"
           "                          draw the show headless as fast as possible and print\n"
           "                          load time and frame times per effect as JSON\n"
           "  --msaa N                anti-aliasing with N samples a pixel (1 none, 2, 4, 8);\n"
           "                          default: what the driver does well in a window, 4 for\n"
           "                          --capture and --video, 1 for --timedemo\n"
           "  --supersample N         with --capture, --video or --timedemo: draw each frame\n"
           "                          N times wider and higher (2 or 3) and reduce it\n"
           "  --list-effects          every registered effect with its properties\n"
           "                          (name, type, components, default, unit or choices)\n"
           "  --help                  this text\n"
           "  --version               the player's version\n"
           "While playing: F1/F2 seek back/forward, F3 or the middle button pause,\n"
           "F4 screenshot, mouse buttons and wheel seek, any other key quits.\n";
}

}  // namespace kelmar
