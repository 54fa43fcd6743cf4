// kelmar-pack append: appends an archive to a program, where the player finds
// it without being told the offset.

#include "Commands.h"

#include "io/rar/ByteSource.h"
#include "io/rar/RarListing.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace kelmar::pack {

int appendArchive(const std::string& executable, const std::string& archive) {
    const auto source = FileSource::open(archive);
    if (!source) {
        complain(archive + ": cannot be read");
        return 1;
    }
    if (archiveFormatAt(*source, 0) == RarFormat::None) {
        complain(archive + ": is not a RAR archive");
        return 1;
    }
    const int out = ::open(executable.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (out < 0) {
        complain(executable + ": cannot be opened for appending: " + std::strerror(errno));
        return 1;
    }
    const off_t offset = ::lseek(out, 0, SEEK_END);
    std::vector<std::uint8_t> buffer(1 << 20);
    bool ok = true;
    for (std::uint64_t pos = 0; ok && pos < source->size();) {
        const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), source->size() - pos));
        ok = source->readAt(pos, buffer.data(), count);
        for (std::size_t done = 0; ok && done < count;) {
            const ssize_t put = ::write(out, buffer.data() + done, count - done);
            if (put < 0 && errno == EINTR) continue;
            ok = put > 0;
            if (ok) done += static_cast<std::size_t>(put);
        }
        pos += count;
    }
    if (::close(out) != 0 || !ok) {
        complain(executable + ": appending failed; the file may be incomplete");
        return 1;
    }
    std::printf("%s: archive appended at offset %lld\n", executable.c_str(), static_cast<long long>(offset));
    return 0;
}

}  // namespace kelmar::pack
