#pragma once
// Info texts come in the DOS code page 437, whose upper half draws boxes and
// shades; converted to UTF-8 they look right in any monospace font.

#include <string>
#include <string_view>

namespace kelmar {

// Line ends become "\n"; other control bytes except tab are dropped.
std::string cp437ToUtf8(std::string_view text);

}  // namespace kelmar
