/*
 * Reads a media name whole from one of three places, in fixed order. The held archive comes first,
 * then the media folder once MediaFolder has resolved the name, and otherwise the name is taken as
 * a disk path. Every route returns MediaBytes, whose problem is empty exactly when the read
 * succeeded. readOrSay adds the single report on standard error.
 */
#include "io/MediaSource.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/PrintableName.h"
#include "io/MediaSizeLimit.h"

namespace kelmar {

namespace {

// The disk file at `path` whole; `name` decides its size limit. Opened
// without blocking, so that a FIFO standing in for a file cannot hang us.
MediaBytes readDiskFile(const std::string& path, std::string_view name) {
    MediaBytes bytes;
    // When the open fails, errno's text, such as the one for a missing file, becomes the problem.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        bytes.problem = std::strerror(errno);
        return bytes;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        bytes.problem = "not a regular file";
    } else {
        // Media are read whole: a file too large for its kind is refused
        // before a byte of it is read.
        bytes.problem = mediaSizeProblem(name, static_cast<std::uint64_t>(info.st_size));
    }
    if (bytes.problem.empty()) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        bytes.data.resize(static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        while (done < bytes.data.size()) {
            const ssize_t got = ::read(fd, bytes.data.data() + done, bytes.data.size() - done);
            if (got < 0 && errno == EINTR) continue;
            // A zero-byte read ends the loop early, as when the file shrank after fstat; the check
            // below then refuses the partial bytes.
            if (got <= 0) break;
            done += static_cast<std::size_t>(got);
        }
        if (done != bytes.data.size()) {
            bytes.data = {};
            bytes.problem = "cannot be read";
        }
    }
    ::close(fd);
    return bytes;
}

}  // namespace

bool MediaSource::openArchive(const char* containerPath, const char* password, std::uint32_t startOffset) {
    if (archive_ && archive_->isOpenWith(containerPath, password, startOffset)) return true;
    archive_ = makeRef<MediaArchive>();
    return archive_->open(containerPath, password, startOffset);
}

void MediaSource::setMediaFolder(std::string folder) {
    if (folder.empty())
        folder_.reset();
    else
        folder_.emplace(std::move(folder));
}

MediaBytes MediaSource::read(std::string_view name) {
    if (archive_) {
        MediaBytes bytes;
        archive_->read(name, bytes.data, bytes.problem);
        return bytes;
    }
    // In both disk cases the size limit goes by the given name, not by the resolved path.
    if (!folder_) return readDiskFile(std::string(name), name);
    const MediaFolder::Lookup found = folder_->find(name);
    if (!found.problem.empty()) return {{}, found.problem};
    return readDiskFile(found.path, name);
}

MediaBytes MediaSource::readOrSay(std::string_view name, std::string_view what) {
    MediaBytes bytes = read(name);
    // A successful read of zero bytes becomes a failure here, though read itself accepts it.
    if (bytes && bytes.data.empty()) bytes.problem = "empty";
    if (!bytes)
        std::fprintf(stderr, "%s: cannot read the %.*s file: %s\n", printableName(name).c_str(),
                     static_cast<int>(what.size()), what.data(), bytes.problem.c_str());
    return bytes;
}

}  // namespace kelmar
