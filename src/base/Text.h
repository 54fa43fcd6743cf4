#pragma once
// Text helpers with fixed, locale-independent meanings: names in scripts and
// media are compared ignoring ASCII case, and numbers read the way C's
// atoi/atof read them in the "C" locale whatever locale a library set.

#include <cstdint>
#include <string>
#include <string_view>

namespace kelmar {

char asciiLower(char c);
bool equalsIgnoreCase(std::string_view a, std::string_view b);
std::string toLowerAscii(std::string_view text);
bool endsWithIgnoreCase(std::string_view text, std::string_view suffix);

// Appends one code point of the Basic Multilingual Plane as UTF-8.
void appendUtf8(std::string& out, char32_t c);

// atoi semantics: leading white space, an optional sign, then digits; anything
// else ends the number; no digits gives 0. Out-of-range values saturate.
std::int32_t parseIntC(std::string_view text);
// atof semantics in the "C" locale: leading white space, then the longest
// prefix that is a decimal or hexadecimal float, "inf" or "nan"; none gives 0.
float parseFloatC(std::string_view text);
double parseDoubleC(std::string_view text);
// scanf's "%f": skips white space and reads one number from the front of
// `text`, removing what it read; false (text untouched) when none is there.
bool scanFloat(std::string_view& text, float& value);

}  // namespace kelmar
