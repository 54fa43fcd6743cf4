#pragma once
// Where this program's file is: the built-in archive rides at its end and the
// info text may stand beside it.

#include <filesystem>

namespace kelmar {

// Empty when the system does not say.
std::filesystem::path executablePath();

}  // namespace kelmar
