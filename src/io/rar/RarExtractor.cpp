/*
 * Keeps two caches behind RarExtractor: where an archive was found in a container for a given
 * start offset, so later opens skip the search, and one opened archive that successive extractions
 * from the same container and offset reuse. list reads the headers into a throwaway archive and
 * copies out each entry's info. extract goes through archiveFor, finds the entry by name and
 * gathers its bytes into the caller's vector. While it runs, the cached archive's diagnostics are
 * redirected into the caller's problem string.
 */
#include "io/rar/RarExtractor.h"

#include <cstdint>
#include <cstring>

#include "base/PrintableName.h"

namespace kelmar {

namespace {
// An entry is held whole in memory, its size in a signed 32-bit count.
constexpr std::uint64_t kMaxEntrySize = INT32_MAX;
}

bool RarExtractor::open(RarArchive& archive, const std::string& containerPath) const {
    // Known only when both the container and the requested start offset match the last successful
    // open; the remembered position then holds a marker, so the archive is read there directly.
    const bool known = containerPath == foundIn_ && startOffset_ == foundFrom_;
    if (!archive.open(FileSource::open(containerPath), known ? foundAt_ : startOffset_, containerPath)) return false;
    // Recorded only after success, so a failed open keeps the previous record; foundFrom_ holds
    // the requested offset, not the found one, so that the next identical request matches.
    foundIn_ = containerPath;
    foundFrom_ = startOffset_;
    foundAt_ = archive.archiveOffset();
    return true;
}

std::vector<ArchiveEntryInfo> RarExtractor::list(const std::string& containerPath, std::string* damage) const {
    // A fresh archive with the caller's diagnostics rather than the cached one, so listing
    // problems are reported, not captured into an extraction's problem.
    RarArchive archive(diagnostics_);
    std::vector<ArchiveEntryInfo> result;
    // Cleared first, so a container that cannot be opened leaves damage empty.
    if (damage) damage->clear();
    if (!open(archive, containerPath)) return result;
    if (damage) *damage = archive.damage();
    for (const RarEntry& entry : archive.entries()) result.push_back(entry.info);
    return result;
}

RarArchive* RarExtractor::archiveFor(const std::string& containerPath) const {
    if (openArchive_ && openIn_ == containerPath && openFrom_ == startOffset_) return openArchive_.get();
    // Dropped before reopening, so a failed open leaves no archive cached and the next call tries
    // again.
    openArchive_ = nullptr;
    // The last line said is the one that stopped the extraction.
    auto archive = std::make_unique<RarArchive>([this](const std::string& line) {
        // Outside extract problem_ is null and the line is dropped; the lambda holds this, which
        // is why the extractor cannot be copied.
        if (problem_) *problem_ = line;
    });
    if (!open(*archive, containerPath)) return nullptr;
    openArchive_ = std::move(archive);
    openIn_ = containerPath;
    openFrom_ = startOffset_;
    return openArchive_.get();
}

bool RarExtractor::extract(std::string_view name, const std::string& containerPath, const char* password,
                          std::vector<std::uint8_t>& out, std::string& problem) const {
    out.clear();
    problem.clear();
    // The open archive reports into this extraction's problem until it ends.
    problem_ = &problem;
    // Resets problem_ on every return path, so the cached archive never writes into a string that
    // has gone.
    struct Ending {
        std::string*& problem;
        ~Ending() { problem = nullptr; }
    } ending{problem_};
    RarArchive* found = archiveFor(containerPath);
    if (!found) return false;
    RarArchive& archive = *found;
    const std::size_t index = archive.find(name);
    if (index == std::string::npos) {
        archive.report(std::string(name), "not in the archive");
        return false;
    }
    const ArchiveEntryInfo& info = archive.entries()[index].info;
    // Checked before any data is read; an entry of 3 GiB is refused here.
    if (info.unpackedSize > kMaxEntrySize) {
        archive.report(info.name, "too large to load");
        return false;
    }
    const auto size = static_cast<std::size_t>(info.unpackedSize);
    const bool ok = archive.extract(index, password, [&](const std::uint8_t* data, std::size_t count) {
        // size - out.size() cannot underflow, since out never grows past size; returning false
        // stops the archive's extraction.
        if (count > size - out.size()) return false;  // never more than the header promised
        // Reserved only once the entry's header has passed the archive's checks.
        if (out.capacity() < size) out.reserve(size);
        out.insert(out.end(), data, data + count);
        return true;
    });
    // When ok is false the archive has already reported into problem; a short or empty result is
    // described here instead. shrink_to_fit hands back the memory reserved for a large entry.
    if (!ok || out.size() != size || size == 0) {
        if (ok) problem = containerPath + ": " + printableName(info.name) + (size == 0 ? ": empty" : ": cannot be extracted whole");
        out.clear();
        out.shrink_to_fit();
        return false;
    }
    return true;
}

}  // namespace kelmar
