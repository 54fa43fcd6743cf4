#include "SceneText.h"

#include <charconv>

namespace kelmar::media {

std::string number(float v) {
    char text[400];
    // -0 reads as 0 and would only puzzle a reader of the file.
    const auto end = std::to_chars(text, text + sizeof text, v == 0.0f ? 0.0f : v, std::chars_format::fixed).ptr;
    return std::string(text, end);
}

std::string number(double v) {
    char text[400];
    const auto end = std::to_chars(text, text + sizeof text, v == 0.0 ? 0.0 : v, std::chars_format::fixed).ptr;
    return std::string(text, end);
}

}  // namespace kelmar::media
