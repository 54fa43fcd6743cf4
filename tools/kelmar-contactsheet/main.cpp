// kelmar-contactsheet CAPTURE --fps F [--start S] [--every S] [--columns C] [--tile-width W] OUT.png
// Tiles one frame every S seconds of a capture (`kelmar --capture CAPTURE
// --fps F`) into one picture, each labelled with its time in the show.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "ContactSheet.h"
#include "app/FrameFolder.h"
#include "gfx/image/PngReader.h"
#include "gfx/image/PngWriter.h"

namespace {

namespace fs = std::filesystem;
using namespace kelmar;

// Printed on standard output for --help and on standard error for any usage mistake.
const char* kUsage =
    "usage: kelmar-contactsheet CAPTURE --fps F [--start S] [--every S] [--columns C] [--tile-width W] OUT.png\n"
    "  CAPTURE         a folder written by kelmar --capture CAPTURE --fps F\n"
    "  --start S       seconds into the capture of the first tile (default 0)\n"
    "  --every S       seconds of show between tiles (default 8)\n"
    "  --columns C     tiles per row (default 6)\n"
    "  --tile-width W  pixels (default 256)\n";

// The whole text must parse as one number. Values below `least`, at or above 1e6, NaN and infinity
// are all rejected, and on failure `value` may already be overwritten.
bool parseNumber(const std::string& text, double& value, double least) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && value >= least && value < 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    std::string capture, output;
    double fps = 0.0, start = 0.0, every = 8.0, columns = 6.0, tileWidth = 256.0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Points at the variable a numeric option fills, or null when the argument is not one of
        // them.
        double* number = arg == "--fps"          ? &fps
                         : arg == "--start"      ? &start
                         : arg == "--every"      ? &every
                         : arg == "--columns"    ? &columns
                         : arg == "--tile-width" ? &tileWidth
                                                 : nullptr;
        if (number) {
            // Only the start may be 0; the rest divide or count.
            const double least = number == &start ? 0.0 : 1e-3;
            // A numeric option given as the last argument, or followed by text that does not
            // parse, ends the run with status 1.
            if (i + 1 >= argc || !parseNumber(argv[i + 1], *number, least)) {
                std::fprintf(stderr, "kelmar-contactsheet: %s needs a positive number\n", arg.c_str());
                return 1;
            }
            // Skips the value just consumed so it is not taken as a positional argument.
            ++i;
        } else if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (capture.empty()) {
            capture = arg;
        } else if (output.empty()) {
            output = arg;
        } else {
            std::fputs(kUsage, stderr);
            return 1;
        }
    }
    // fps starts at 0 and parseNumber never accepts 0 for it, so a value of 0 here means --fps was
    // not given.
    if (capture.empty() || output.empty() || fps == 0.0) {
        std::fputs(kUsage, stderr);
        return 1;
    }

    // Frame k of the capture was drawn at k / fps; stop at the first tile
    // whose frame the capture does not hold.
    std::vector<contactsheet::SheetFrame> frames;
    // Runs until a frame file is missing, so a gap in the capture ends the sheet there. For
    // example, start 2, every 8 and fps 25 make tile 1 sit at 10 s, which is frame 250. lround
    // picks the nearest frame when seconds*fps is not whole.
    for (long tile = 0;; ++tile) {
        const double seconds = start + static_cast<double>(tile) * every;
        const fs::path file = fs::path(capture) / frameFileName(std::lround(seconds * fps));
        if (!fs::exists(file)) break;
        PixelBlock picture = readPngFile(file);
        // readPngFile yields no pixels for a file it cannot decode, and that stops the whole run
        // rather than skipping the tile.
        if (picture.pixels.empty()) {
            std::fprintf(stderr, "kelmar-contactsheet: %s: not a PNG picture that can be read\n", file.c_str());
            return 1;
        }
        frames.push_back({static_cast<float>(seconds), std::move(picture)});
    }
    if (frames.empty()) {
        // Names frame 0's file name so the user can see what file name the tool looks for.
        std::fprintf(stderr, "kelmar-contactsheet: %s: no captured frame (%s)\n", capture.c_str(),
                     frameFileName(0).c_str());
        return 1;
    }
    // columns and tileWidth are truncated toward zero here, so --columns 2.7 gives 2 columns.
    const PixelBlock sheet = contactsheet::contactSheet(
        frames, {static_cast<int>(columns), static_cast<std::uint32_t>(tileWidth)});
    if (!writeWholeFile(output, encodePng(sheet))) {
        std::fprintf(stderr, "kelmar-contactsheet: %s: cannot be written\n", output.c_str());
        return 1;
    }
    // Reports the output name, how many frames were tiled and the sheet's size in pixels.
    std::printf("%s: %zu frames, %ux%u\n", output.c_str(), frames.size(), sheet.width, sheet.height);
    return 0;
}
