#pragma once
// How the sound layer gets a media file's bytes without knowing where media
// live (an archive, a folder, the disk): the engine's readMediaFile fits.

#include <functional>
#include <string>
#include <vector>

namespace kelmar {

// Fills `bytes` with the whole file; false when it cannot be read, with why
// in `problem` for the caller's one line.
using MediaReader =
    std::function<bool(const std::string& name, std::vector<unsigned char>& bytes, std::string& problem)>;

}  // namespace kelmar
