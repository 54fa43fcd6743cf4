#pragma once
// The production's media archive: a RAR archive inside a container file
// (normally appended to the executable). The listing is read once, at open;
// openEntry extracts one entry whole into memory, where archive-bound
// FileStreams read it. There is one current entry per archive, shared by all
// streams bound to it: finish with one (open, loadAll or takeEntry, release)
// before opening the next.

#include "io/MemoryStream.h"
#include "io/rar/ArchiveEntryInfo.h"
#include "io/rar/RarExtractor.h"

#include <optional>
#include <string>
#include <vector>

namespace kelmar {

class MediaArchive : public RefObject {
public:
    MediaArchive() = default;
    ~MediaArchive() override;

    // Lists the archive found at startOffset in the container (or, when no
    // archive starts there, anywhere in it). False for a null path or when
    // nothing is listed. The password is kept for extraction, never shown.
    bool open(const char* containerPath, const char* password, std::uint32_t startOffset);
    void close();
    // Whether an open with exactly these settings succeeded and is in place.
    bool isOpenWith(const char* containerPath, const char* password, std::uint32_t startOffset) const;

    // Number of listed entries that are not folders.
    std::int32_t entryCount() const { return fileEntryCount_; }
    // Copies the name of the index-th file entry into buffer (cut to
    // capacity - 1 characters, always terminated); null when there is none.
    char* entryName(std::int32_t index, char* buffer, std::uint32_t capacity) const;
    // Extracts the named entry (letter case ignored, '/' and '\' alike) and
    // makes it current. A failure leaves no current entry and says why in
    // entryProblem (nothing goes to standard error: the loader that asked
    // says it, once).
    bool openEntry(const char* name);
    const std::string& entryProblem() const { return entryProblem_; }
    void closeEntry();

    // The current entry's stream operations; without one they answer like a
    // closed stream (-1, true for atEnd, null for loadAll).
    std::int32_t size();
    bool atEnd();
    std::int32_t read(void* buffer, std::uint32_t count);
    std::int32_t write(const void* buffer, std::uint32_t count);
    std::int32_t tell();
    std::int32_t seek(std::int32_t offset, std::int32_t origin);
    HeapBlock loadAll(std::uint32_t& outSize);
    // Hands the current entry's bytes over to `out` whole, without a copy,
    // and closes the entry. False (and `out` empty) without one.
    bool takeEntry(std::vector<std::uint8_t>& out);

    // The listing as the extraction component reported it, in archive order.
    const std::vector<ArchiveEntryInfo>& listing() const { return listing_; }

private:
    std::string containerPath_;
    std::string damage_;  // why the listing stopped early; empty when it did not
    std::optional<std::string> password_;
    std::uint32_t startOffset_ = 0;
    std::int32_t fileEntryCount_ = 0;
    std::vector<ArchiveEntryInfo> listing_;
    std::vector<std::uint8_t> entryBytes_;  // the current entry, served by currentEntry_
    Ref<MemoryStream> currentEntry_;
    std::string entryProblem_;
    RarExtractor extractor_;
};

}  // namespace kelmar
