#pragma once
// Entry names of RAR 1.5-4.x file headers. With the Unicode flag the name
// field holds an 8-bit name, a zero byte and the wide name packed against the
// 8-bit one (or, without the zero byte, UTF-8). Names come back as UTF-8 when
// the header carries Unicode, else as the stored bytes.

#include <cstdint>
#include <string>
#include <string_view>

namespace kelmar {

std::string decodeRarName(std::string_view field, bool unicode);

}  // namespace kelmar
