/*
 * Opens a regular file once, recording its size, or wraps a block of memory, and gives both
 * random-access reads. Each readAt rejects any range not wholly inside the recorded size before
 * touching the data.
 */
#include "io/rar/ByteSource.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelmar {

std::unique_ptr<FileSource> FileSource::open(const std::string& path) {
    // O_NONBLOCK stops the open from waiting on a FIFO. The S_ISREG check then turns such a file
    // away.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return nullptr;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<FileSource>(new FileSource(fd, static_cast<std::uint64_t>(info.st_size)));
}

FileSource::~FileSource() { ::close(fd_); }

bool FileSource::readAt(std::uint64_t offset, void* out, std::size_t count) const {
    // Testing count against size_ - offset cannot wrap the way offset + count could. With size
    // 100, offset 90 and count 20, the read fails.
    if (offset > size_ || count > size_ - offset) return false;
    auto* dest = static_cast<char*>(out);
    while (count > 0) {
        const ssize_t got = ::pread(fd_, dest, count, static_cast<off_t>(offset));
        // An interrupted pread is retried. A zero return, from a file shorter than its recorded
        // size, fails rather than looping.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        dest += got;
        offset += static_cast<std::uint64_t>(got);
        count -= static_cast<std::size_t>(got);
    }
    return true;
}

bool MemorySource::readAt(std::uint64_t offset, void* out, std::size_t count) const {
    if (offset > size_ || count > size_ - offset) return false;
    // A zero count succeeds without reading data_, even at offset == size_.
    if (count) std::memcpy(out, data_ + offset, count);
    return true;
}

}  // namespace kelmar
