#include "MediaInspector.h"

#include "base/Text.h"

namespace kelmar::inspect {

namespace {

struct Kind {
    std::string_view extension;
    Inspector inspect;
};

constexpr Kind kKinds[] = {
    {".jpg", inspectPicture},
    {".tga", inspectPicture},
    {".lwo", inspectLightWaveObject},
    {".lws", inspectLightWaveScene},
    {".3ds", inspectStudio3DS},
    {".xml", inspectScript},
    {".x", inspectX},
};

}  // namespace

Inspector inspectorFor(std::string_view fileName) {
    for (const Kind& kind : kKinds)
        if (endsWithIgnoreCase(fileName, kind.extension)) return kind.inspect;
    return nullptr;
}

std::string knownExtensions() {
    std::string list;
    for (const Kind& kind : kKinds) {
        if (!list.empty()) list += ", ";
        list += kind.extension;
    }
    return list;
}

}  // namespace kelmar::inspect
