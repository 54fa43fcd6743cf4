#pragma once
// The media archive's extraction component: a start offset, a listing and
// the extraction of one named entry into memory. Each call reads the
// container's headers afresh; only where the archive was found is kept, so
// an archive appended to a program is searched for once.

#include "io/Stream.h"
#include "io/rar/ArchiveEntryInfo.h"
#include "io/rar/RarArchive.h"

#include <string>
#include <string_view>
#include <vector>

namespace kelmar {

class RarExtractor {
public:
    explicit RarExtractor(RarArchive::Diagnostics diagnostics = RarArchive::reportToStandardError)
        : diagnostics_(std::move(diagnostics)) {}

    // Where the archive's marker block is expected in the container.
    void setStartOffset(std::uint64_t offset) { startOffset_ = offset; }

    // The entries in archive order; empty for an unreadable container or one
    // without entries. When the headers could not be read to the end, why
    // goes to `damage` (cleared otherwise).
    std::vector<ArchiveEntryInfo> list(const std::string& containerPath, std::string* damage = nullptr) const;

    // The unpacked data of the first file entry named `name` (letter case
    // ignored, '/' and '\' alike) into `out`, checked against its CRC-32;
    // false (and `out` empty) when it cannot be extracted whole or is empty.
    // Why it failed goes to `problem`, not to the diagnostics: the caller
    // decides who says it.
    bool extract(std::string_view name, const std::string& containerPath, const char* password,
                 std::vector<std::uint8_t>& out, std::string& problem) const;

private:
    // Opens the container, starting where the archive was found last time
    // for the same container and start offset (a search costs a full read).
    bool open(RarArchive& archive, const std::string& containerPath) const;

    RarArchive::Diagnostics diagnostics_;
    std::uint64_t startOffset_ = 0;
    mutable std::string foundIn_;
    mutable std::uint64_t foundFrom_ = 0;
    mutable std::uint64_t foundAt_ = 0;
};

}  // namespace kelmar
