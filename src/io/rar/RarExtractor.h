#pragma once
// The media archive's extraction component: a start offset, a listing and
// the extraction of one named entry into memory. Where the archive was found
// is kept, so an archive appended to a program is searched for once, and the
// archive extractions read is kept open with its headers read, so a show's
// hundred files do not read them a hundred times (and a solid archive's
// entries, read in order, go on from the one before instead of unpacking
// the stream again from its start).

#include "io/rar/ArchiveEntryInfo.h"
#include "io/rar/RarArchive.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kelmar {

class RarExtractor {
public:
    explicit RarExtractor(RarArchive::Diagnostics diagnostics = RarArchive::reportToStandardError)
        : diagnostics_(std::move(diagnostics)) {}
    // The open archive reports into the extraction under way through this
    // object: it stays where it is.
    RarExtractor(const RarExtractor&) = delete;
    RarExtractor& operator=(const RarExtractor&) = delete;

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

    // The archive extractions read, open for `containerPath` from the start
    // offset; null when there is none yet or it was opened for another.
    RarArchive* archiveFor(const std::string& containerPath) const;

    RarArchive::Diagnostics diagnostics_;
    std::uint64_t startOffset_ = 0;
    mutable std::unique_ptr<RarArchive> openArchive_;
    mutable std::string openIn_;
    mutable std::uint64_t openFrom_ = 0;
    // Where the open archive's reports go: the problem of the extraction
    // under way.
    mutable std::string* problem_ = nullptr;
    mutable std::string foundIn_;
    mutable std::uint64_t foundFrom_ = 0;
    mutable std::uint64_t foundAt_ = 0;
};

}  // namespace kelmar
