/*
 * Turns names written inside model files into relative lookup paths and tries them in order with
 * the texture manager, collecting the reason each try failed into one noted problem.
 */
#include "scene/MediaPaths.h"

#include <algorithm>

#include "base/PrintableName.h"

namespace kelmar {

std::string_view folderOf(std::string_view path) {
    // ':' counts as a separator, so a drive-relative name such as "C:ship.lwo" gives the folder
    // "C:".
    const std::size_t at = path.find_last_of("/\\:");
    return at == std::string_view::npos ? std::string_view{} : path.substr(0, at + 1);
}

std::string_view baseNameOf(std::string_view path) {
    const std::size_t at = path.find_last_of("/\\:");
    return at == std::string_view::npos ? path : path.substr(at + 1);
}

namespace {

// The name without drive or leading separators, with '/' between folders;
// empty when a ".." component would climb out of where it is looked for.
std::string relativeForm(std::string_view name) {
    // Only a drive form "X:" at the very start is dropped.
    if (name.size() >= 2 && name[1] == ':') name.remove_prefix(2);
    while (!name.empty() && (name.front() == '/' || name.front() == '\\')) name.remove_prefix(1);
    std::string out(name);
    std::replace(out.begin(), out.end(), '\\', '/');
    std::string_view rest = out;
    // Checks each '/'-separated component; a ".." anywhere, not just at the start, rejects the
    // name, so "a/../../x" gives an empty result.
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        if (rest.substr(0, slash) == "..") return {};
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    return out;
}

}  // namespace

std::vector<std::string> candidatePaths(std::string_view name, std::string_view ownerPath) {
    std::vector<std::string> out;
    std::string relative = relativeForm(name);
    if (!relative.empty()) out.push_back(std::move(relative));
    const std::string_view base = baseNameOf(name);
    // A base name of ".." is skipped, so "x/.." never looks beside the owner.
    if (!base.empty() && base != "..") {
        // For example, the name "C:\Maps\wood.bmp" inside "scenes/ship.lwo" tries "Maps/wood.bmp"
        // and then "scenes/wood.bmp".
        std::string beside = std::string(folderOf(ownerPath)) + std::string(base);
        if (std::find(out.begin(), out.end(), beside) == out.end()) out.push_back(std::move(beside));
    }
    return out;
}

Ref<gpu::Texture> loadModelTexture(std::string_view imageName, std::string_view ownerPath, TextureManager* textures,
                                   const TextureLoadParams& params, LoadProblems& problems) {
    if (!textures || imageName.empty()) return nullptr;
    std::string tried;  // where it was looked for and why it failed there
    for (const std::string& path : candidatePaths(imageName, ownerPath)) {
        std::string problem;
        if (Ref<gpu::Texture> texture = textures->loadTextureQuietly(path, params, problem)) return texture;
        // Each failed place adds its name and the manager's reason, so the note lists every place
        // tried.
        tried += "; " + printableName(path) + ": " + problem;
    }
    problems.note("picture cannot be loaded (drawn without it)",
                  "picture " + printableName(imageName) + " cannot be loaded (drawn without it)" + tried);
    return nullptr;
}

}  // namespace kelmar
