// kelmar-pack append: appends an archive to a program, where the player finds
// it without being told the offset. An archive appended before is replaced,
// so a copy of the player ships the new production rather than carrying both.

#include "Commands.h"

#include "io/rar/ArchiveSearch.h"
#include "io/rar/ByteSource.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kelmar::pack {

namespace {

// Where the program's own bytes end: before the run of archives that reaches
// the end of the file (those appended earlier), or at the end.
std::uint64_t programEnd(const ByteSource& program) {
    std::uint64_t end = program.size();
    const std::vector<ArchiveSpan> archives = findArchives(program);
    for (auto it = archives.rbegin(); it != archives.rend() && it->end == end && it->start > 0; ++it) end = it->start;
    return end;
}

// Copies `count` bytes of `from` starting at 0 to `fd`.
bool copyInto(int fd, const ByteSource& from, std::uint64_t count) {
    std::vector<std::uint8_t> buffer(1 << 20);
    for (std::uint64_t pos = 0; pos < count;) {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), count - pos));
        if (!from.readAt(pos, buffer.data(), n) || !writeAll(fd, buffer.data(), n)) return false;
        pos += n;
    }
    return true;
}

}  // namespace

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
    const auto program = FileSource::open(executable);
    struct stat info {};
    if (!program || ::stat(executable.c_str(), &info) != 0) {
        complain(executable + ": cannot be read");
        return 1;
    }
    if (archiveFormatAt(*program, 0) != RarFormat::None) {
        complain(executable + ": is an archive, not a program");
        return 1;
    }
    const std::uint64_t offset = programEnd(*program);

    // The new file is written beside the program and renamed over it: an
    // interrupted run leaves the program as it was, and a running copy of it
    // keeps its own bytes.
    std::string temporary = executable + ".XXXXXX";
    const int out = ::mkstemp(temporary.data());
    if (out < 0) {
        complain(executable + ": cannot write beside it: " + std::strerror(errno));
        return 1;
    }
    const bool written = copyInto(out, *program, offset) && copyInto(out, *source, source->size()) &&
                         ::fchmod(out, info.st_mode & 07777) == 0 && ::fsync(out) == 0;
    if (::close(out) != 0 || !written || ::rename(temporary.c_str(), executable.c_str()) != 0) {
        complain(executable + ": appending failed: " + std::strerror(errno) + "; the program is unchanged");
        ::unlink(temporary.c_str());
        return 1;
    }
    std::printf("%s: archive appended at offset %llu%s\n", executable.c_str(), static_cast<unsigned long long>(offset),
                offset < program->size() ? ", in place of the one appended before" : "");
    return 0;
}

}  // namespace kelmar::pack
