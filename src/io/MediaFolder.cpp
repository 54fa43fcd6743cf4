/*
 * Maps a media name to a disk path under root_. An absolute name is refused, and the rest is split
 * into parts with "." and ".." resolved. Each part is then matched, ignoring letter case, against
 * the entries of the folder reached so far. toldAmbiguous_ persists across calls, so an ambiguity
 * is reported once per name.
 */
#include "io/MediaFolder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/PrintableName.h"
#include "base/Text.h"

namespace kelmar {

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// A leading separator or a drive letter ("C:") names a place outside any folder.
bool isAbsolute(std::string_view name) {
    // Any name whose second character is ':' counts as absolute, so both "C:x" and "a:b" are
    // refused.
    return (!name.empty() && isSeparator(name.front())) || (name.size() >= 2 && name[1] == ':');
}

// The name's folder and file parts with "." and empty parts dropped and ".."
// taking back the part before it; false when a ".." has nothing to take back.
bool splitInside(std::string_view name, std::vector<std::string>& parts) {
    // Example: "a//./b/../c" yields [a, c], while "a/../../x" fails at its second "..".
    while (!name.empty()) {
        std::size_t end = 0;
        while (end < name.size() && !isSeparator(name[end])) ++end;
        const std::string_view part = name.substr(0, end);
        name.remove_prefix(std::min(end + 1, name.size()));
        if (part.empty() || part == ".") continue;
        if (part != "..") {
            parts.emplace_back(part);
        } else if (parts.empty()) {
            return false;
        } else {
            parts.pop_back();
        }
    }
    return true;
}

// Entries of `folder` whose names equal `part` ignoring case, in byte order.
std::vector<std::string> entriesMatching(const std::filesystem::path& folder, std::string_view part) {
    std::vector<std::string> matches;
    std::error_code error;
    // A folder that cannot be listed, or an error part way through, ends the loop with whatever
    // matched so far.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string entry = it->path().filename().string();
        if (equalsIgnoreCase(entry, part)) matches.push_back(std::move(entry));
    }
    std::sort(matches.begin(), matches.end());
    return matches;
}

}  // namespace

MediaFolder::Lookup MediaFolder::find(std::string_view name) {
    if (isAbsolute(name)) return {{}, "refused: an absolute name (media names are relative to the media folder)"};
    std::vector<std::string> parts;
    if (!splitInside(name, parts)) return {{}, "refused: its \"..\" climbs out of the media folder"};
    if (parts.empty()) return {{}, "no file name"};

    std::filesystem::path path(root_);
    for (const std::string& part : parts) {
        const std::vector<std::string> matches = entriesMatching(path, part);
        // Also reached when an earlier part matched a file rather than a folder, since that path
        // cannot be listed.
        if (matches.empty()) return {{}, "No such file or directory"};
        const bool exact = std::find(matches.begin(), matches.end(), part) != matches.end();
        const std::string& taken = exact ? part : matches.front();
        // The key is the whole name, so when several parts of one name are ambiguous only the
        // first is reported.
        if (matches.size() > 1 && toldAmbiguous_.insert(std::string(name)).second) {
            std::string others;
            for (const std::string& match : matches)
                if (match != taken) others += (others.empty() ? "" : ", ") + match;
            std::fprintf(stderr, "%s: names differing only in letter case in the media folder; took %s, not %s\n",
                         printableName(name).c_str(), printableName(taken).c_str(), printableName(others).c_str());
        }
        // The chosen spelling goes into the path, so "MEDIA/x" becomes root/media/x when the
        // folder holds only "media".
        path /= taken;
    }
    return {path.string(), {}};
}

}  // namespace kelmar
