#include "io/rar/RarExtractor.h"

#include <cstdint>
#include <cstring>

#include "base/PrintableName.h"

namespace kelmar {

namespace {
// Stream sizes are signed 32-bit values.
constexpr std::uint64_t kMaxEntrySize = INT32_MAX;
}

bool RarExtractor::open(RarArchive& archive, const std::string& containerPath) const {
    const bool known = containerPath == foundIn_ && startOffset_ == foundFrom_;
    if (!archive.open(FileSource::open(containerPath), known ? foundAt_ : startOffset_, containerPath)) return false;
    foundIn_ = containerPath;
    foundFrom_ = startOffset_;
    foundAt_ = archive.archiveOffset();
    return true;
}

std::vector<ArchiveEntryInfo> RarExtractor::list(const std::string& containerPath, std::string* damage) const {
    RarArchive archive(diagnostics_);
    std::vector<ArchiveEntryInfo> result;
    if (damage) damage->clear();
    if (!open(archive, containerPath)) return result;
    if (damage) *damage = archive.damage();
    for (const RarEntry& entry : archive.entries()) result.push_back(entry.info);
    return result;
}

HeapBlock RarExtractor::extract(std::string_view name, const std::string& containerPath, const char* password,
                                std::uint32_t& outSize, std::string& problem) const {
    outSize = 0;
    problem.clear();
    // The last line said is the one that stopped the extraction.
    RarArchive archive([&problem](const std::string& line) { problem = line; });
    if (!open(archive, containerPath)) return nullptr;
    const std::size_t index = archive.find(name);
    if (index == std::string::npos) {
        archive.report(std::string(name), "not in the archive");
        return nullptr;
    }
    const ArchiveEntryInfo& info = archive.entries()[index].info;
    if (info.unpackedSize > kMaxEntrySize) {
        archive.report(info.name, "too large to load");
        return nullptr;
    }
    const auto size = static_cast<std::uint32_t>(info.unpackedSize);
    HeapBlock block;
    std::uint32_t filled = 0;
    const bool ok = archive.extract(index, password, [&](const std::uint8_t* data, std::size_t count) {
        if (count > size - filled) return false;  // never more than the header promised
        // Allocated only once the entry's header has passed the archive's checks.
        if (!block) block.reset(new std::uint8_t[size]);
        std::memcpy(block.get() + filled, data, count);
        filled += static_cast<std::uint32_t>(count);
        return true;
    });
    if (!ok || filled != size || size == 0) {
        if (ok) problem = containerPath + ": " + printableName(info.name) + (size == 0 ? ": empty" : ": cannot be extracted whole");
        return nullptr;
    }
    outSize = size;
    return block;
}

}  // namespace kelmar
