#pragma once
// A stream over a disk file or, when bound to a media archive, over the
// archive's current entry. Where a name is looked for is decided here: a bound
// stream looks only in the archive, an unbound one only on disk; there is no
// fallback between the two.

#include "io/MediaArchive.h"
#include "io/Stream.h"

#include <string>
#include <vector>

namespace kelmar {

class FileStream : public Stream {
public:
    FileStream() = default;
    ~FileStream() override;

    // Binds the stream to an archive (or unbinds it with null).
    void attachArchive(MediaArchive* archive);
    // Disk names are looked up under this folder (empty: as given); a name
    // whose ".." parts climb out of it is refused.
    void setDiskFolder(std::string folder) { diskFolder_ = std::move(folder); }

    // Bound: makes the named archive entry current. Unbound: opens the disk
    // file with the disposition and access bits of mode (see OpenMode); false
    // when the low two bits are neither OpenExisting nor OpenAlways, when the
    // path is not a regular file, when a file opened only for reading is over
    // the size limit of its kind (see MediaSizeLimit.h), or when the system
    // refuses.
    bool open(const char* path, std::uint32_t mode);
    // Why the last open failed, for the loader's one line ("" after success).
    const std::string& problem() const { return problem_; }
    void close();

    std::int32_t size() override;
    bool atEnd() override;
    std::int32_t read(void* buffer, std::uint32_t count) override;
    std::int32_t write(const void* buffer, std::uint32_t count) override;
    std::int32_t tell() override;
    std::int32_t seek(std::int32_t offset, std::int32_t origin) override;
    HeapBlock loadAll(std::uint32_t& outSize) override;
    // The whole file into `out` with no second copy in memory: an archive
    // entry's unpacked bytes are handed over (closing the entry), a disk file
    // is read straight into `out`. False (and `out` empty) when it cannot be
    // read; an empty file gives true and nothing.
    bool readWhole(std::vector<std::uint8_t>& out);

private:
    bool openOnDisk(const char* path, std::uint32_t mode);

    Ref<MediaArchive> archive_;
    std::string diskFolder_;
    int fd_ = -1;
    std::string problem_;
};

}  // namespace kelmar
