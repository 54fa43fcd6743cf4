#pragma once
// The folder the production's media go to. Every segment writes its files
// through it, so two segments that pick the same name for different content
// are caught at build time instead of one silently replacing the other.

#include <cstdint>
#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "gfx/image/PixelBlock.h"

namespace kelmar::production {

class MediaFolder {
public:
    explicit MediaFolder(std::filesystem::path folder);

    // How a script or a scene names the file `name`: "media/<name>".
    static std::string scriptName(std::string_view name);

    // Each writes `name` below the folder (sub-folders are made as needed)
    // and says on standard error, with the name, why it could not. Writing a
    // name again with the same bytes is allowed; with other bytes it fails.
    bool writeBytes(std::string_view name, std::span<const std::uint8_t> bytes);
    bool writeText(std::string_view name, std::string_view text);
    bool writeJpeg(std::string_view name, const PixelBlock& picture, int quality = 90);
    bool writeTga(std::string_view name, const PixelBlock& picture);

    const std::filesystem::path& folder() const { return folder_; }

private:
    bool claim(std::string_view name, std::string_view bytes);

    std::filesystem::path folder_;
    std::map<std::string, std::size_t, std::less<>> written_;  // name -> hash of its bytes
};

}  // namespace kelmar::production
