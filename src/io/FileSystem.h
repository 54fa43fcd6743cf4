#pragma once
// Owns the open media archive and hands out streams already bound to it.
// Once an archive has been opened (even unsuccessfully) every stream created
// here reads from it alone; without one, streams read from disk.

#include "io/FileStream.h"
#include "io/MediaArchive.h"

namespace kelmar {

class FileSystem : public RefObject {
public:
    FileSystem() = default;
    ~FileSystem() override = default;

    // Replaces the held archive by a new one opened with these settings and
    // returns whether it opened. The new archive stays in place on failure,
    // so later opens fail rather than silently reading from disk. An archive
    // already open with the same settings is kept: listing it again (and
    // searching the container for it) would only repeat the work.
    bool openArchive(const char* containerPath, const char* password, std::uint32_t startOffset);
    void closeArchive();
    MediaArchive* archive() const { return archive_.get(); }

    // Without an archive, disk names are looked up under this folder
    // (authoring a production from loose files); empty: as given.
    void setMediaDirectory(std::string folder) { mediaDirectory_ = std::move(folder); }

    // A new stream owned by the caller, bound to the archive when one is held.
    Ref<FileStream> createStream();

private:
    Ref<MediaArchive> archive_;
    std::string mediaDirectory_;
};

}  // namespace kelmar
