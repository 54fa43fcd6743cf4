// What both generations of scene text share: the header and the numbering of
// duplicate names.

#include <unordered_map>

#include "base/Text.h"
#include "scene/lightwave/LightWaveScene.h"
#include "scene/lightwave/SceneTextValues.h"

namespace kelmar {

int lightWaveSceneVersion(std::string_view text) {
    LineReader reader(text);
    std::string magic;
    // "LWSC" must be the first token of the first line, matched case-sensitively, and the version
    // is the first token of the second line. For example, "LWSC\n3\n" gives 3.
    if (!reader.readLine() || !reader.readString(magic) || magic != "LWSC" || !reader.readLine()) return -1;
    std::int32_t version = -1;
    return reader.readInt(version) ? version : -1;
}

// The keyword token is skipped. A missing number leaves 0.
float floatAfterKeyword(LineReader& r) {
    float v = 0.0f;
    r.skipToken();
    r.readFloat(v);
    return v;
}

std::int32_t intAfterKeyword(LineReader& r) {
    std::int32_t v = 0;
    r.skipToken();
    r.readInt(v);
    return v;
}

// Missing components stay 0 whatever the scale.
Float3 colourAfterKeyword(LineReader& r, float scale) {
    Float3 c{};
    r.skipToken();
    for (float& v : c) {
        r.readFloat(v);
        v *= scale;
    }
    return c;
}

namespace {

template <class Item>
void numberDuplicates(std::vector<Item>& items) {
    // Two passes: all lowercased names are counted first, so that numbering knows which names
    // repeat.
    std::unordered_map<std::string, std::int32_t> counts;
    for (const Item& item : items) ++counts[toLowerAscii(item.name)];
    std::unordered_map<std::string, std::int32_t> seen;
    for (Item& item : items) {
        const std::string key = toLowerAscii(item.name);
        if (counts[key] < 2) continue;
        // Example: "Box", "box", "Cone" become "Box (1)" (instance 0) and "box (2)" (instance 1),
        // while "Cone" keeps instance -1.
        item.instance = seen[key]++;
        item.name += " (" + std::to_string(item.instance + 1) + ")";
    }
}

}  // namespace

void numberDuplicateNames(std::vector<LightWave6Item>& items) { numberDuplicates(items); }
void numberDuplicateNames(std::vector<LightWave5Item>& items) { numberDuplicates(items); }

}  // namespace kelmar
