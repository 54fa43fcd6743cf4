#pragma once
// The one door media come through: a media name ("media/sphere.3ds") read
// whole into bytes, or one problem in words, from the production's archive
// or from a media folder (see MediaFolder.h). Scripts, fonts, pictures,
// scenes, models and music are all read here.
//
// Once an archive has been opened (even unsuccessfully) every name is looked
// for in it alone, so a broken archive fails loudly rather than reading
// whatever lies on disk. Without an archive or a folder a name is a disk
// path, as given (tools and tests reading loose files).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/RefObject.h"
#include "io/MediaArchive.h"
#include "io/MediaFolder.h"

namespace kelmar {

// A whole media file, or why it could not be read.
struct MediaBytes {
    std::vector<std::uint8_t> data;
    std::string problem;  // empty when read (an empty file reads as no bytes)
    explicit operator bool() const { return problem.empty(); }
    std::string_view text() const { return {reinterpret_cast<const char*>(data.data()), data.size()}; }
};

class MediaSource : public RefObject {
public:
    // Replaces the held archive by a new one opened with these settings and
    // returns whether it opened. The new archive stays in place on failure.
    // An archive already open with the same settings is kept: listing it
    // again (and searching the container for it) would only repeat the work.
    bool openArchive(const char* containerPath, const char* password, std::uint32_t startOffset);
    MediaArchive* archive() const { return archive_.get(); }

    // Without an archive, names are looked up in this folder (empty: names
    // are disk paths as given).
    void setMediaFolder(std::string folder);

    // Tests and tools stand in for the door by overriding this.
    virtual MediaBytes read(std::string_view name);
    // The same, saying "<name>: cannot read the <what> file: <problem>" on
    // standard error when it cannot be read, or reads as no bytes.
    MediaBytes readOrSay(std::string_view name, std::string_view what);

private:
    Ref<MediaArchive> archive_;
    std::optional<MediaFolder> folder_;
};

}  // namespace kelmar
