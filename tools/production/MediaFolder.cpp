/*
 * Writes media files under one folder after three checks in order: the name must stay inside the
 * folder, the bytes must not be empty, and claim must accept the name before anything touches the
 * disk. claim keeps in written_ each name with a hash of the bytes first written under it, so a
 * later write of that name is compared by hash alone. Each refusal prints one line with the name
 * on standard error.
 */
#include "MediaFolder.h"

#include <cstdio>
#include <fstream>
#include <functional>

#include "gfx/image/Jpeg.h"
#include "gfx/image/Tga.h"

namespace fs = std::filesystem;

namespace kelmar::production {

namespace {

void complain(std::string_view name, const char* problem) {
    std::fprintf(stderr, "kelmar-make-production: media/%.*s: %s\n", static_cast<int>(name.size()), name.data(),
                 problem);
}

// Names stay inside the folder: relative, no climbing.
bool isPlainName(std::string_view name) {
    const fs::path path(name);
    if (name.empty() || path.is_absolute() || path.has_root_name()) return false;
    // Any ".." element refuses the name, even "a/../b", which would end inside the folder.
    for (const auto& part : path)
        if (part == "..") return false;
    return true;
}

}  // namespace

MediaFolder::MediaFolder(fs::path folder) : folder_(std::move(folder)) {}

std::string MediaFolder::scriptName(std::string_view name) { return "media/" + std::string(name); }

bool MediaFolder::claim(std::string_view name, std::string_view bytes) {
    const std::size_t hash = std::hash<std::string_view>{}(bytes);
    if (auto it = written_.find(name); it != written_.end()) {
        // A matching hash returns true, and writeBytes then writes the same bytes to the file
        // again.
        if (it->second == hash) return true;
        complain(name, "written twice with different content");
        return false;
    }
    written_.emplace(std::string(name), hash);
    return true;
}

bool MediaFolder::writeBytes(std::string_view name, std::span<const std::uint8_t> bytes) {
    if (!isPlainName(name)) {
        complain(name, "not a name inside the media folder");
        return false;
    }
    if (bytes.empty()) {
        complain(name, "nothing to write");
        return false;
    }
    const std::string_view content(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!claim(name, content)) return false;

    const fs::path file = folder_ / fs::path(name);
    std::error_code ec;
    // A failure here is not reported on its own; it shows when the stream below cannot open the
    // file.
    fs::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Closing before the check makes a failed flush count as a failed write.
    out.close();
    if (!out) complain(name, "cannot write");
    return static_cast<bool>(out);
}

bool MediaFolder::writeText(std::string_view name, std::string_view text) {
    return writeBytes(name, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

bool MediaFolder::writeJpeg(std::string_view name, const PixelBlock& picture, int quality) {
    return writeBytes(name, encodeJpeg(picture, quality));
}

bool MediaFolder::writeTga(std::string_view name, const PixelBlock& picture) {
    return writeBytes(name, encodeTga(picture));
}

}  // namespace kelmar::production
