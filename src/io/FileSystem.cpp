/*
 * Holds at most one shared archive and binds each stream it creates either to it or to the media
 * directory. A held archive wins, even when its open failed.
 */
#include "io/FileSystem.h"

namespace kelmar {

bool FileSystem::openArchive(const char* containerPath, const char* password, std::uint32_t startOffset) {
    if (archive_ && archive_->isOpenWith(containerPath, password, startOffset)) return true;
    archive_ = makeRef<MediaArchive>();
    return archive_->open(containerPath, password, startOffset);
}

void FileSystem::closeArchive() { archive_ = nullptr; }

Ref<FileStream> FileSystem::createStream() {
    auto stream = makeRef<FileStream>();
    if (archive_)
        stream->attachArchive(archive_.get());
    else
        stream->setDiskFolder(mediaDirectory_);
    return stream;
}

}  // namespace kelmar
