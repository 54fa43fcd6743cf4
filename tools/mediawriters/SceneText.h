#pragma once
// Numbers as the text formats write them: the shortest text that reads back
// as the same value, without exponents (not every reader takes them).

#include <string>

namespace kelmar::media {

std::string number(float v);
std::string number(double v);

}  // namespace kelmar::media
