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
    close();
    if (!containerPath) return false;
    containerPath_ = containerPath;
    if (password) password_ = password;
    startOffset_ = startOffset;
    extractor_.setStartOffset(startOffset_);
    listing_ = extractor_.list(containerPath_, &damage_);
    if (listing_.empty()) {
        close();
        return false;
    }
    fileEntryCount_ = static_cast<std::int32_t>(
        std::count_if(listing_.begin(), listing_.end(), [](const ArchiveEntryInfo& e) { return !e.directory; }));
    return true;
}

bool MediaArchive::isOpenWith(const char* containerPath, const char* password, std::uint32_t startOffset) const {
    return !listing_.empty() && containerPath && containerPath_ == containerPath && startOffset_ == startOffset &&
           (password ? password_ == std::string(password) : !password_);
}

void MediaArchive::close() {
    closeEntry();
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
        if (fileIndex++ != index) continue;
        const std::size_t length = std::min<std::size_t>(entry.name.size(), capacity - 1);
        std::memcpy(buffer, entry.name.data(), length);
        return buffer;
    }
    return nullptr;
}

bool MediaArchive::openEntry(const char* name) {
    closeEntry();
    entryProblem_.clear();
    if (fileEntryCount_ == 0 || listing_.empty() || !name) {
        entryProblem_ = "not in the media archive (it holds no files)";
        return false;
    }

    std::string wanted(name);
    std::replace(wanted.begin(), wanted.end(), '/', '\\');
    // Names are compared as entryName gives them, cut to its buffer.
    const ArchiveEntryInfo* found = nullptr;
    for (const ArchiveEntryInfo& entry : listing_) {
        if (entry.directory) continue;
        std::string stored = entry.name.substr(0, std::min(entry.name.size(), kNameBufferSize - 1));
        std::replace(stored.begin(), stored.end(), '/', '\\');
        if (equalsIgnoreCase(stored, wanted)) {
            found = &entry;
            break;
        }
    }
    if (!found) {
        // An entry lost behind damage is not simply missing.
        entryProblem_ = damage_.empty() ? "not in the media archive"
                                        : "not in the media archive, whose listing stops at damage: " + damage_;
        return false;
    }

    // Checked against the header's size, before anything is unpacked.
    entryProblem_ = mediaSizeProblem(name, found->unpackedSize);
    if (!entryProblem_.empty()) return false;

    extractor_.setStartOffset(startOffset_);
    if (!extractor_.extract(name, containerPath_, password_ ? password_->c_str() : nullptr, entryBytes_,
                            entryProblem_))
        return false;
    auto stream = makeRef<MemoryStream>();
    if (!stream->attachBlock(entryBytes_.data(), static_cast<std::uint32_t>(entryBytes_.size()))) {
        entryBytes_.clear();
        return false;
    }
    currentEntry_ = stream;
    return true;
}

void MediaArchive::closeEntry() {
    currentEntry_ = nullptr;  // before the bytes it serves
    entryBytes_ = {};
}

std::int32_t MediaArchive::size() { return currentEntry_ ? currentEntry_->size() : -1; }
bool MediaArchive::atEnd() { return currentEntry_ ? currentEntry_->atEnd() : true; }
std::int32_t MediaArchive::read(void* buffer, std::uint32_t count) {
    return currentEntry_ ? currentEntry_->read(buffer, count) : -1;
}
std::int32_t MediaArchive::write(const void* buffer, std::uint32_t count) {
    return currentEntry_ ? currentEntry_->write(buffer, count) : -1;
}
std::int32_t MediaArchive::tell() { return currentEntry_ ? currentEntry_->tell() : -1; }
std::int32_t MediaArchive::seek(std::int32_t offset, std::int32_t origin) {
    return currentEntry_ ? currentEntry_->seek(offset, origin) : -1;
}
HeapBlock MediaArchive::loadAll(std::uint32_t& outSize) {
    return currentEntry_ ? currentEntry_->loadAll(outSize) : nullptr;
}
bool MediaArchive::takeEntry(std::vector<std::uint8_t>& out) {
    out.clear();
    if (!currentEntry_) return false;
    currentEntry_ = nullptr;  // it serves the bytes handed over
    out = std::move(entryBytes_);
    entryBytes_ = {};
    return true;
}

}  // namespace kelmar
