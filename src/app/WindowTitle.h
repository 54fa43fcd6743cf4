#pragma once
// The window's title: what the script's "demo" element calls the show, else
// the name of the folder a production plays from (--media-dir), else the
// built-in production's own title.

#include <string>

namespace kelmar {

std::string windowTitle(const std::string& scriptTitle, const std::string& mediaDir, const std::string& builtIn);

}  // namespace kelmar
