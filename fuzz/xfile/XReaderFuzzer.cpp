// Any bytes as the body of a .x file in the encoding the first byte picks
// (bits 0-1: text, binary, compressed text, compressed binary; bit 2: 64-bit
// floats), every object's values read back and every reference followed.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "lightwave/QuietReports.h"
#include "platform/xfile/XFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    silenceLoadReports();
    if (size == 0) return 0;
    static const char* const kFormats[] = {"txt ", "bin ", "tzip", "bzip"};
    std::vector<std::uint8_t> file(16 + size - 1);
    std::memcpy(file.data(), "xof 0303", 8);
    std::memcpy(file.data() + 8, kFormats[data[0] & 3], 4);
    std::memcpy(file.data() + 12, (data[0] & 4) ? "0064" : "0032", 4);
    if (size > 1) std::memcpy(file.data() + 16, data + 1, size - 1);
    kelmar::LoadProblems problems("fuzz.x");
    const auto document = kelmar::xfile::readXFile(file.data(), file.size(), problems);
    if (!document) return 0;
    std::size_t seen = 0;
    kelmar::xfile::forEachObject(*document, [&](const kelmar::xfile::DataObject& o) {
        kelmar::xfile::ValueReader in(o);
        std::string_view text;
        float f = 0.0f;
        while (in.remaining() && !in.failed()) {
            if (!in.f32(f)) break;
        }
        kelmar::xfile::ValueReader strings(o);
        while (strings.remaining() && strings.string(text)) seen += text.size();
        for (const auto& child : o.children) seen += child.data().values.size();
    });
    return seen == 0xFFFFFFFF;  // keeps the reads from being optimised away
}
