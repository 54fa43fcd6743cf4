// Font scripts from outside: any bytes must read or be refused cleanly, and
// whatever font they make must lay out every character code.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lightwave/QuietReports.h"
#include "effects/builtin/textwriter/Font.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    silenceLoadReports();
    kelmar::FontScript script;
    {
        kelmar::LoadProblems problems("fuzz.xml");
        if (!kelmar::readFontScript({reinterpret_cast<const char*>(data), size}, script, problems)) return 0;
    }
    std::string everyCode;
    for (int code = 0; code < 256; ++code) everyCode += static_cast<char>(code);
    const kelmar::Font font("fuzz.xml", script, nullptr);
    std::vector<kelmar::GlyphVertex> vertices;
    font.layoutLine(everyCode, vertices);
    return 0;
}
