#pragma once
// The largest file of each kind of media the engine reads. A file is read
// whole into memory, so its size is checked before a byte is read: a broken
// or hostile production cannot make the player allocate gigabytes.

#include <cstdint>
#include <string>
#include <string_view>

namespace kelmar {

// The limit for a media file, by the kind its name's extension says:
// pictures (a 4096 x 4096 picture uncompressed, and then some), music, and
// everything else (scripts, scenes, objects, fonts: text and meshes).
std::uint64_t mediaSizeLimit(std::string_view name);

// "" when `size` bytes are within the limit for `name`, else the problem in
// words, giving the size and the limit.
std::string mediaSizeProblem(std::string_view name, std::uint64_t size);

}  // namespace kelmar
