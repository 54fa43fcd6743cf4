// Writes the built-in production into a folder: each segment's media, the
// loading picture, the soundtrack playing each segment's section, the demo script placing
// the segments one after another, and the info text. The build packs the
// folder into the archive appended to the player.

#include <cstdio>
#include <filesystem>
#include <string>

#include "MediaFolder.h"
#include "Pictures.h"
#include "ShowScript.h"
#include "Soundtrack.h"
#include "segments/Segments.h"

namespace fs = std::filesystem;
using namespace kelmar;
using namespace kelmar::production;

namespace {

// The info text in code page 437, box drawing included, with DOS line ends.
std::string infoText() {
    const std::string top = "\xC9" + std::string(46, '\xCD') + "\xBB\r\n";
    const std::string bottom = "\xC8" + std::string(46, '\xCD') + "\xBC\r\n";
    auto line = [](const std::string& text) {
        return "\xBA " + text + std::string(45 - text.size(), ' ') + "\xBA\r\n";
    };
    return top + line("kelmar - the built-in production") + line("") +
           line("F1/F2 or mouse buttons   seek back/forward") + line("mouse wheel              seek further") +
           line("F3 or middle button      pause") + line("F4                       screenshot") +
           line("any other key            quit") + bottom;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: kelmar-make-production OUTDIR\n", stderr);
        return 2;
    }
    const fs::path out = argv[1];
    std::error_code ec;
    fs::create_directories(out / "media", ec);
    if (ec) {
        std::fprintf(stderr, "kelmar-make-production: %s: %s\n", (out / "media").string().c_str(),
                     ec.message().c_str());
        return 1;
    }
    MediaFolder media(out / "media");

    const std::vector<Segment> segments = showSegments();
    const std::optional<std::string> script = composeScript(segments);
    if (!script) return 1;
    for (const Segment& segment : segments)
        if (segment.writeMedia && !segment.writeMedia(media)) {
            std::fprintf(stderr, "kelmar-make-production: segment \"%s\": its media could not be written\n",
                         segment.name.c_str());
            return 1;
        }

    const auto tune = encodeMp3(synthesiseSoundtrack(segments), kSoundtrackRate);
    const bool ok = media.writeJpeg("loading.jpg", loadingPicture()) && media.writeText("zelmo.xml", *script) &&
                    media.writeBytes("zelmo.mp3", tune) && MediaFolder(out).writeText("kelmar.nfo", infoText());
    return ok ? 0 : 1;
}
