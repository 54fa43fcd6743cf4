#pragma once
// The player's whole life: command line, settings, the optional setup dialog,
// initialisation, then playback or capture. Returns the exit code.

#include <string>
#include <vector>

namespace kelmar {

// `args` are the arguments after the program name.
int runPlayer(const std::vector<std::string>& args);

}  // namespace kelmar
