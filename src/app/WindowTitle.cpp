#include "app/WindowTitle.h"

#include <filesystem>

namespace kelmar {

std::string windowTitle(const std::string& scriptTitle, const std::string& mediaDir, const std::string& builtIn) {
    if (!scriptTitle.empty()) return scriptTitle;
    if (mediaDir.empty()) return builtIn;
    // "shows/mine/", "shows/mine" and "." all name a folder: ask for its own
    // name, not the empty one after a slash.
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::absolute(mediaDir, ec).lexically_normal();
    if (!folder.has_filename()) folder = folder.parent_path();
    const std::string name = folder.filename().string();
    return name.empty() ? builtIn : name;
}

}  // namespace kelmar
