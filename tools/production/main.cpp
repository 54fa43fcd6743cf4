// Writes the built-in production's media into a folder: pictures, the
// soundtrack, the demo script and the info text. The build packs the folder
// into the archive appended to the player.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Pictures.h"
#include "Script.h"
#include "Soundtrack.h"
#include "gfx/image/Jpeg.h"
#include "gfx/image/Tga.h"

namespace fs = std::filesystem;
using namespace kelmar;
using namespace kelmar::production;

namespace {

bool writeBytes(const fs::path& file, const void* data, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    out.close();
    if (!out) std::fprintf(stderr, "kelmar-make-production: %s: cannot write\n", file.string().c_str());
    return static_cast<bool>(out);
}

template <class Bytes>
bool writeBytes(const fs::path& file, const Bytes& bytes) {
    return !bytes.empty() && writeBytes(file, bytes.data(), bytes.size());
}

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
    const fs::path media = out / "media";
    std::error_code ec;
    fs::create_directories(media, ec);
    if (ec) {
        std::fprintf(stderr, "kelmar-make-production: %s: %s\n", media.string().c_str(), ec.message().c_str());
        return 1;
    }

    const std::string script = demoScript();
    const auto tune = encodeMp3(synthesiseSoundtrack(kShowLength), kSoundtrackRate);
    const bool ok = writeJpegFile(media / "loading.jpg", loadingPicture(), 90) &&
                    writeJpegFile(media / "title.jpg", titlePicture(), 90) &&
                    writeJpegFile(media / "plasma.jpg", plasmaPicture(), 90) &&
                    writeJpegFile(media / "rings.jpg", ringsPicture(), 90) &&
                    writeJpegFile(media / "grid.jpg", gridPicture(), 90) &&
                    writeJpegFile(media / "credits.jpg", creditsPicture(), 90) &&
                    writeBytes(media / "emblem.tga", encodeTga(emblemPicture())) &&
                    writeBytes(media / "zelmo.xml", script) && writeBytes(media / "zelmo.mp3", tune) &&
                    writeBytes(out / "kelmar.nfo", infoText());
    return ok ? 0 : 1;
}
