/*
 * Wraps a FileSystem in a MediaReader that loads a named file whole into a byte vector, answering
 * false when the file cannot be opened or loaded; a null file system gives an empty reader.
 */
#include "sound/FileSystemReader.h"

#include "io/FileSystem.h"

namespace kelmar {

MediaReader fileSystemReader(FileSystem* fileSystem) {
    if (!fileSystem) return {};
    // The lambda holds its own reference to the file system, so the file system is kept alive as
    // long as any copy of the reader is.
    return [fs = Ref<FileSystem>(fileSystem)](const std::string& name, std::vector<unsigned char>& bytes) {
        Ref<FileStream> stream = fs->createStream();
        if (!stream->open(name.c_str(), OpenExisting | AccessRead)) return false;
        std::uint32_t size = 0;
        HeapBlock block = stream->loadAll(size);
        if (!block) return false;
        // loadAll fills `size`, which bounds the copy out of the block.
        bytes.assign(block.get(), block.get() + size);
        return true;
    };
}

}  // namespace kelmar
