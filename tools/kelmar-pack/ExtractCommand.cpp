// kelmar-pack extract: writes every entry below the output folder and never
// outside it. Names that are absolute, carry a drive or a ".." part, and
// entries that are links are refused; folders are entered without following
// links, and files are renamed into place, so a link already in the output
// folder cannot redirect a write.

#include "Commands.h"

#include "base/PrintableName.h"
#include "io/rar/RarArchive.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kelmar::pack {

namespace {

constexpr std::uint8_t kHostUnix = 3;
constexpr std::uint32_t kUnixTypeMask = 0xF000;
constexpr std::uint32_t kUnixLink = 0xA000;

// The parts of an entry name, or nothing when it could leave the output folder.
std::optional<std::vector<std::string>> safeParts(const std::string& name) {
    std::vector<std::string> parts;
    std::string part;
    const auto close = [&]() {
        if (part == "..") return false;
        if (!part.empty() && part != ".") parts.push_back(part);
        part.clear();
        return true;
    };
    if (name.empty() || name[0] == '/' || name[0] == '\\') return std::nullopt;
    for (const char c : name) {
        if (c == '/' || c == '\\') {
            if (!close()) return std::nullopt;
        } else if (c == ':') {
            return std::nullopt;  // a drive letter or a stream name
        } else {
            part += c;
        }
    }
    if (!close() || parts.empty()) return std::nullopt;
    return parts;
}

// Opens (creating when missing) the folder parts[0..count) below root without
// following links; -1 on failure.
int openFolder(int root, const std::vector<std::string>& parts, std::size_t count) {
    int dir = ::dup(root);
    for (std::size_t i = 0; i < count && dir >= 0; ++i) {
        if (::mkdirat(dir, parts[i].c_str(), 0755) != 0 && errno != EEXIST) {
            ::close(dir);
            return -1;
        }
        const int next = ::openat(dir, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(dir);
        dir = next;
    }
    return dir;
}

class Extraction {
public:
    Extraction(RarArchive& archive, const std::string& archivePath, const std::string& password, int root)
        : archive_(archive), archivePath_(archivePath), password_(password), root_(root) {}

    bool entry(std::size_t index) {
        const ArchiveEntryInfo& e = archive_.entries()[index].info;
        const auto parts = safeParts(e.name);
        if (!parts) return refuse(e.name, "its name points outside the output folder; not extracted");
        if (e.hostSystem == kHostUnix && (e.attributes & kUnixTypeMask) == kUnixLink)
            return refuse(e.name, "is a symbolic link; not extracted");
        if (e.directory) {
            const int dir = openFolder(root_, *parts, parts->size());
            if (dir < 0) return refuse(e.name, "cannot create the folder: " + std::string(std::strerror(errno)));
            ::close(dir);
            return true;
        }
        const int dir = openFolder(root_, *parts, parts->size() - 1);
        if (dir < 0) return refuse(e.name, "cannot create its folder: " + std::string(std::strerror(errno)));
        const bool ok = writeVerified(dir, parts->back(), index);
        ::close(dir);
        return ok;
    }

private:
    // The entry goes to a new temporary file beside its target and is
    // renamed over it only once its CRC has checked: an existing file is
    // never touched by a failing entry, and a link standing at the target
    // is replaced, never written through.
    bool writeVerified(int dir, const std::string& leaf, std::size_t index) {
        const ArchiveEntryInfo& e = archive_.entries()[index].info;
        std::string temporary;
        int fd = -1;
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            temporary = ".kelmar-pack-" + std::to_string(::getpid()) + "-" + std::to_string(temporaryCount_++);
            fd = ::openat(dir, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (fd < 0 && errno != EEXIST) break;
        }
        if (fd < 0) return refuse(e.name, "cannot create the file: " + std::string(std::strerror(errno)));
        bool writeFailed = false;
        const bool ok = archive_.extract(index, password_.empty() ? nullptr : password_.c_str(),
                                         [&](const std::uint8_t* data, std::size_t size) {
                                             writeFailed = !writeAll(fd, data, size);
                                             return !writeFailed;
                                         });
        const bool closed = ::close(fd) == 0;
        if (ok && closed && ::renameat(dir, temporary.c_str(), dir, leaf.c_str()) == 0) return true;
        const int renameError = errno;
        ::unlinkat(dir, temporary.c_str(), 0);
        if (writeFailed || !closed) return refuse(e.name, "cannot write the file");
        // The archive has said why a failed entry failed.
        if (ok) return refuse(e.name, "cannot put the file in place: " + std::string(std::strerror(renameError)));
        return false;
    }

    bool refuse(const std::string& name, const std::string& why) {
        complain(archivePath_ + ": " + printableName(name) + ": " + why);
        return false;
    }

    RarArchive& archive_;
    const std::string& archivePath_;
    const std::string& password_;
    int root_;
    unsigned temporaryCount_ = 0;
};

}  // namespace

int extractArchive(const std::string& path, const std::string& password, const std::string& outputDir) {
    RarArchive archive([](const std::string& line) { complain(line); });
    if (!archive.open(FileSource::open(path), 0, path)) return 1;
    ::mkdir(outputDir.c_str(), 0755);
    const int root = ::open(outputDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (root < 0) {
        complain(outputDir + ": cannot open the output folder: " + std::strerror(errno));
        return 1;
    }
    Extraction extraction(archive, path, password, root);
    std::size_t failures = 0;
    for (std::size_t i = 0; i < archive.entries().size(); ++i)
        if (!extraction.entry(i)) ++failures;
    ::close(root);
    if (failures) complain(path + ": " + std::to_string(failures) + " of " + std::to_string(archive.entries().size()) +
                           " entries not extracted");
    // Entries behind damage are not even listed: the damage (said by open)
    // fails the extraction as a failed entry would.
    return failures || !archive.damage().empty() ? 1 : 0;
}

}  // namespace kelmar::pack
