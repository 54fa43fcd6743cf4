#pragma once
// The production's media archive: a RAR archive inside a container file
// (normally appended to the executable). The listing is read once, at open;
// read extracts one entry whole into memory.

#include "base/RefObject.h"
#include "io/rar/ArchiveEntryInfo.h"
#include "io/rar/RarExtractor.h"

#include <optional>
#include <string>
#include <string_view>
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
    // The named entry's bytes, extracted whole (letter case ignored, '/'
    // and '\' alike). False, with why in `problem`, when it cannot be had;
    // nothing goes to standard error: the loader that asked says it, once.
    bool read(std::string_view name, std::vector<std::uint8_t>& out, std::string& problem);

    // The listing as the extraction component reported it, in archive order.
    const std::vector<ArchiveEntryInfo>& listing() const { return listing_; }

private:
    std::string containerPath_;
    std::string damage_;  // why the listing stopped early; empty when it did not
    std::optional<std::string> password_;
    std::uint32_t startOffset_ = 0;
    std::int32_t fileEntryCount_ = 0;
    std::vector<ArchiveEntryInfo> listing_;
    RarExtractor extractor_;
};

}  // namespace kelmar
