/*
 * Routes every stream call either to a bound media archive or to a POSIX file descriptor, and
 * archive_ decides which on each call. open drops the previous file and message. It then asks the
 * archive for an entry, or checks the name against the disk folder before openOnDisk opens and
 * vets a descriptor. Failures leave their reason in problem_. Reads and writes loop over partial
 * and interrupted transfers, with counts capped so the total fits the signed result.
 */
#include "io/FileStream.h"

#include "io/MediaArchive.h"
#include "io/MediaSizeLimit.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelmar {

namespace {

// The low two bits of an open mode select the disposition; the access flags sit in higher bits.
constexpr std::uint32_t kDispositionMask = 3;

// The largest transfer whose count still fits the signed result.
std::uint32_t transferLimit(std::uint32_t count) { return count > INT32_MAX ? INT32_MAX : count; }

// True when the ".." parts of `name` reach above the folder it is looked up
// in ("a/../b" stays inside, "a/../../b" does not). Both slashes separate
// parts, as in the archive's names.
bool climbsOut(std::string_view name) {
    // Empty parts (from doubled or leading slashes) and "." leave the depth unchanged, so "/x" is
    // still looked up under the folder, as folder + "//x".
    int depth = 0;
    while (!name.empty()) {
        const std::size_t end = name.find_first_of("/\\");
        const std::string_view part = name.substr(0, end);
        name = end == std::string_view::npos ? std::string_view{} : name.substr(end + 1);
        if (part == "..") {
            // Falling below zero at any point refuses the name: "a/../../b" goes 1, 0, -1.
            if (--depth < 0) return true;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
    }
    return false;
}

}  // namespace

FileStream::~FileStream() {
    close();
    // close runs first because, while the stream is bound, it closes the archive's current entry.
    archive_ = nullptr;
}

void FileStream::attachArchive(MediaArchive* archive) { archive_ = archive; }

bool FileStream::open(const char* path, std::uint32_t mode) {
    close();
    problem_.clear();
    if (archive_) {
        // A bound stream ignores the disk folder and the mode; the archive alone decides success
        // and supplies the message.
        if (archive_->openEntry(path)) return true;
        problem_ = archive_->entryProblem();
        return false;
    }
    if (path && !diskFolder_.empty()) {
        // A script may only reach the production's own files.
        if (climbsOut(path)) {
            problem_ = "refused: its \"..\" climbs out of the media folder";
            return false;
        }
        return openOnDisk((diskFolder_ + "/" + path).c_str(), mode);
    }
    // With no folder set, the name is used as given; a null name reaches openOnDisk and is refused
    // there.
    return openOnDisk(path, mode);
}

bool FileStream::openOnDisk(const char* path, std::uint32_t mode) {
    const std::uint32_t disposition = mode & kDispositionMask;
    if (disposition != OpenExisting && disposition != OpenAlways) {
        problem_ = "open mode not supported";
        return false;
    }
    if (!path) {
        problem_ = "no file name";
        return false;
    }

    const bool wantRead = (mode & AccessRead) != 0;
    const bool wantWrite = (mode & AccessWrite) != 0;
    int flags = O_CLOEXEC | O_NONBLOCK;  // non-blocking only while opening: a FIFO must not hang us
    flags |= wantWrite ? (wantRead ? O_RDWR : O_WRONLY) : O_RDONLY;
    if (disposition == OpenAlways) flags |= O_CREAT;

    const int fd = ::open(path, flags, 0644);
    if (fd < 0) {
        problem_ = std::strerror(errno);
        return false;
    }
    struct stat info {};
    // A directory, FIFO or device that did open is closed here, so only regular files are kept.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        problem_ = "not a regular file";
        return false;
    }
    // Media are read whole: a file too large for its kind is refused before
    // a byte of it is read.
    if (!wantWrite) problem_ = mediaSizeProblem(path, static_cast<std::uint64_t>(info.st_size));
    // mediaSizeProblem yields an empty string when the size is allowed; a write open never sets
    // problem_ here.
    if (!problem_.empty()) {
        ::close(fd);
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    fd_ = fd;
    return true;
}

void FileStream::close() {
    if (archive_) {
        archive_->closeEntry();
        return;
    }
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::int32_t FileStream::size() {
    if (archive_) return archive_->size();
    if (fd_ < 0) return -1;
    struct stat info {};
    // A file over INT32_MAX bytes reports -1, because the signed result cannot hold its size.
    if (::fstat(fd_, &info) != 0 || info.st_size > INT32_MAX) return -1;
    return static_cast<std::int32_t>(info.st_size);
}

bool FileStream::atEnd() {
    if (archive_) return archive_->atEnd();
    // With no file open, both sides are -1, and the comparison reports the end.
    return static_cast<std::uint32_t>(tell()) >= static_cast<std::uint32_t>(size());
}

std::int32_t FileStream::read(void* buffer, std::uint32_t count) {
    if (archive_) return archive_->read(buffer, count);
    if (fd_ < 0 || !buffer || count == 0) return -1;
    count = transferLimit(count);
    std::uint32_t done = 0;
    while (done < count) {
        const ssize_t got = ::read(fd_, static_cast<char*>(buffer) + done, count - done);
        if (got < 0 && errno == EINTR) continue;
        // End of file (0) or any error other than EINTR stops the loop, and the bytes so far are
        // returned: 0 when already at the end.
        if (got <= 0) break;
        done += static_cast<std::uint32_t>(got);
    }
    return static_cast<std::int32_t>(done);
}

std::int32_t FileStream::write(const void* buffer, std::uint32_t count) {
    if (archive_) return archive_->write(buffer, count);
    if (fd_ < 0 || !buffer || count == 0) return -1;
    count = transferLimit(count);
    std::uint32_t done = 0;
    while (done < count) {
        const ssize_t put = ::write(fd_, static_cast<const char*>(buffer) + done, count - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) break;
        done += static_cast<std::uint32_t>(put);
    }
    return static_cast<std::int32_t>(done);
}

std::int32_t FileStream::tell() {
    if (archive_) return archive_->tell();
    if (fd_ < 0) return -1;
    const off_t position = ::lseek(fd_, 0, SEEK_CUR);
    return position < 0 || position > INT32_MAX ? -1 : static_cast<std::int32_t>(position);
}

std::int32_t FileStream::seek(std::int32_t offset, std::int32_t origin) {
    if (archive_) return archive_->seek(offset, origin);
    if (fd_ < 0) return -1;
    switch (origin) {
    // The result of lseek is not used; tell reads the position back, so an unknown origin just
    // reports where the file stands.
    case SeekBegin: ::lseek(fd_, offset, SEEK_SET); break;
    case SeekCurrent: ::lseek(fd_, offset, SEEK_CUR); break;
    case SeekEnd: ::lseek(fd_, offset, SEEK_END); break;
    default: break;
    }
    return tell();
}

HeapBlock FileStream::loadAll(std::uint32_t& outSize) {
    if (archive_) return archive_->loadAll(outSize);
    const std::int32_t total = size();
    // An empty or unreadable file gives null and leaves outSize untouched.
    if (total <= 0) return nullptr;
    HeapBlock block(new std::uint8_t[static_cast<std::uint32_t>(total)]);
    seek(0, SeekBegin);
    const std::int32_t got = read(block.get(), static_cast<std::uint32_t>(total));
    outSize = got > 0 ? static_cast<std::uint32_t>(got) : 0;
    return block;
}

bool FileStream::readWhole(std::vector<std::uint8_t>& out) {
    if (archive_) return archive_->takeEntry(out);
    out.clear();
    const std::int32_t total = size();
    if (total < 0) return false;
    out.resize(static_cast<std::uint32_t>(total));
    // An empty file succeeds with `out` empty and no read.
    if (total == 0) return true;
    seek(0, SeekBegin);
    if (read(out.data(), static_cast<std::uint32_t>(total)) != total) {
        // Assigning an empty vector, rather than calling clear, also gives up the buffer resized
        // above.
        out = {};
        return false;
    }
    return true;
}

}  // namespace kelmar
