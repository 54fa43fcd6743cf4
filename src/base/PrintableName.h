#pragma once
// Names that come from outside (file names, ids, archive entries) as they
// are quoted in messages: a hostile name must neither flood the terminal nor
// forge a line of output.

#include <cstddef>
#include <string>
#include <string_view>

namespace kelmar {

// Longest name a message quotes, in bytes of the original name.
constexpr std::size_t kMaxQuotedName = 200;

// `name` cut to kMaxQuotedName bytes (at a UTF-8 character boundary, with
// "..." added) and with every control character written as \xNN.
std::string printableName(std::string_view name);

}  // namespace kelmar
