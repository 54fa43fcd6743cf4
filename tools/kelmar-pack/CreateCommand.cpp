// kelmar-pack create: a RAR 2.x archive of stored entries from files and
// folders (walked recursively, in name order), encrypted when a password is
// given. Entry names are the paths as given, with '\' separators; paths that
// are absolute or climb with ".." are refused before anything is written.

#include "Commands.h"

#include "io/rar/RarWriter.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <system_error>

namespace kelmar::pack {

namespace {

namespace fs = std::filesystem;

struct Item {
    fs::path diskPath;
    std::string name;
    bool directory = false;
    std::uint32_t fileTime = 0;
};

// The entry name of a relative path, or nothing when it is not usable.
std::optional<std::string> entryName(const fs::path& path) {
    if (path.is_absolute()) return std::nullopt;
    std::string name;
    for (const fs::path& part : path.lexically_normal()) {
        const std::string text = part.string();
        if (text.empty() || text == ".") continue;
        if (text == "..") return std::nullopt;
        if (!name.empty()) name += '\\';
        name += text;
    }
    if (name.empty()) return std::nullopt;
    return name;
}

std::uint32_t modificationTime(const fs::path& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? RarWriter::dosTime(info.st_mtime) : RarWriter::dosTime(0);
}

// Collects path and, for a folder, everything below it; false after a complaint.
bool collect(const fs::path& path, std::vector<Item>& items) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (ec || !fs::exists(status)) {
        complain(path.string() + ": no such file or folder");
        return false;
    }
    const auto name = entryName(path);
    if (!name) {
        complain(path.string() + ": give a relative path without \"..\"");
        return false;
    }
    if (fs::is_symlink(status)) {
        complain(path.string() + ": is a symbolic link; links are not archived");
        return false;
    }
    if (fs::is_regular_file(status)) {
        items.push_back({path, *name, false, 0});
        return true;
    }
    if (!fs::is_directory(status)) {
        complain(path.string() + ": is neither a file nor a folder");
        return false;
    }
    items.push_back({path, *name, true, modificationTime(path)});
    std::vector<fs::path> children;
    for (const auto& child : fs::directory_iterator(path, ec)) children.push_back(child.path());
    if (ec) {
        complain(path.string() + ": cannot list the folder: " + ec.message());
        return false;
    }
    std::sort(children.begin(), children.end());
    for (const fs::path& child : children)
        if (!collect(child, items)) return false;
    return true;
}

}  // namespace

int createArchive(const std::string& archive, const std::string& password, const std::vector<std::string>& inputs) {
    std::vector<Item> items;
    for (const std::string& input : inputs)
        if (!collect(input, items)) return 1;

    RarWriter writer;
    if (!writer.create(archive)) {
        complain(writer.error());
        return 1;
    }
    std::error_code ec;
    for (const Item& item : items) {
        if (fs::equivalent(item.diskPath, archive, ec)) continue;  // never archive the archive itself
        const bool ok = item.directory ? writer.addDirectory(item.name, item.fileTime)
                                       : writer.addFile(item.diskPath.string(), item.name, password);
        if (!ok) {
            complain(writer.error());
            std::remove(archive.c_str());
            return 1;
        }
    }
    if (!writer.finish()) {
        complain(writer.error());
        return 1;
    }
    return 0;
}

}  // namespace kelmar::pack
