/*
 * Wraps RarExtractor for one container. open lists the archive once and caches the listing, its
 * damage note and the count of non-folder entries. entryName and read scan that cached listing,
 * and read calls the extractor only for the entry it finds. close resets every field, so a failed
 * open leaves isOpenWith false.
 */
#include "io/MediaArchive.h"

#include <algorithm>
#include <cstring>

#include "base/Text.h"
#include "io/MediaSizeLimit.h"

namespace kelmar {

namespace {
constexpr std::size_t kNameBufferSize = 256;
}

MediaArchive::~MediaArchive() { close(); }

bool MediaArchive::open(const char* containerPath, const char* password, std::uint32_t startOffset) {
    // Clears the earlier state first, so a failed open never leaves the previous archive's entries
    // behind.
    close();
    if (!containerPath) return false;
    containerPath_ = containerPath;
    if (password) password_ = password;
    startOffset_ = startOffset;
    extractor_.setStartOffset(startOffset_);
    listing_ = extractor_.list(containerPath_, &damage_);
    // An empty listing is a failed open, and close then drops the damage note too.
    if (listing_.empty()) {
        close();
        return false;
    }
    // Folders are skipped here and in every index and lookup below, so index 0 is the first file
    // entry even when a folder precedes it.
    fileEntryCount_ = static_cast<std::int32_t>(
        std::count_if(listing_.begin(), listing_.end(), [](const ArchiveEntryInfo& e) { return !e.directory; }));
    return true;
}

bool MediaArchive::isOpenWith(const char* containerPath, const char* password, std::uint32_t startOffset) const {
    // A null password matches only an archive opened without one, and a null path never matches.
    return !listing_.empty() && containerPath && containerPath_ == containerPath && startOffset_ == startOffset &&
           (password ? password_ == std::string(password) : !password_);
}

void MediaArchive::close() {
    listing_.clear();
    damage_.clear();
    containerPath_.clear();
    password_.reset();
    startOffset_ = 0;
    fileEntryCount_ = 0;
}

char* MediaArchive::entryName(std::int32_t index, char* buffer, std::uint32_t capacity) const {
    if (!buffer || fileEntryCount_ == 0 || index < 0 || listing_.empty() || capacity == 0) return nullptr;
    std::memset(buffer, 0, capacity);
    std::int32_t fileIndex = 0;
    for (const ArchiveEntryInfo& entry : listing_) {
        if (entry.directory) continue;
        // fileIndex counts only file entries: with the listing [folder, a, b], index 1 yields b.
        if (fileIndex++ != index) continue;
        const std::size_t length = std::min<std::size_t>(entry.name.size(), capacity - 1);
        std::memcpy(buffer, entry.name.data(), length);
        return buffer;
    }
    return nullptr;
}

bool MediaArchive::read(std::string_view name, std::vector<std::uint8_t>& out, std::string& problem) {
    out.clear();
    if (fileEntryCount_ == 0 || listing_.empty()) {
        problem = "not in the media archive (it holds no files)";
        return false;
    }

    std::string wanted(name);
    std::replace(wanted.begin(), wanted.end(), '/', '\\');
    // Names are compared as entryName gives them, cut to its buffer.
    const ArchiveEntryInfo* found = nullptr;
    for (const ArchiveEntryInfo& entry : listing_) {
        if (entry.directory) continue;
        // kNameBufferSize - 1 is 255, so an entry with a 300-character name matches a wanted name
        // made of its first 255 characters.
        std::string stored = entry.name.substr(0, std::min(entry.name.size(), kNameBufferSize - 1));
        std::replace(stored.begin(), stored.end(), '/', '\\');
        if (equalsIgnoreCase(stored, wanted)) {
            found = &entry;
            break;
        }
    }
    if (!found) {
        // An entry lost behind damage is not simply missing.
        problem = damage_.empty() ? "not in the media archive"
                                  : "not in the media archive, whose listing stops at damage: " + damage_;
        return false;
    }

    // Checked against the header's size, before anything is unpacked.
    problem = mediaSizeProblem(name, found->unpackedSize);
    if (!problem.empty()) return false;

    extractor_.setStartOffset(startOffset_);
    // The extraction may note damage elsewhere in the archive while it reads
    // this entry whole; only a failure is this entry's problem.
    if (extractor_.extract(name, containerPath_, password_ ? password_->c_str() : nullptr, out, problem)) {
        problem.clear();
        return true;
    }
    // Assigned empty rather than cleared, so a partly filled buffer's memory is released as well.
    out = {};
    if (problem.empty()) problem = "cannot be extracted";
    return false;
}

}  // namespace kelmar
