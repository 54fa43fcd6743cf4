#pragma once
// Media for the sound layer read the way every loader reads them: through
// the engine's FileSystem, from its archive when one is open.

#include "sound/MediaReader.h"

namespace kelmar {

class FileSystem;

// A reader over `fileSystem`; with none, an empty reader (tracks then read
// from disk).
MediaReader fileSystemReader(FileSystem* fileSystem);

}  // namespace kelmar
