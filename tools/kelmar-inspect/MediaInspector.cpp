/*
 * Maps file-name extensions to inspectors through one table. inspectorFor returns the first entry
 * whose extension ends the name, in any letter case, so table order decides between overlapping
 * extensions. knownExtensions lists the same table for messages. XML files go through inspectXml,
 * which picks the font or script inspector by the document's top element.
 */
#include "MediaInspector.h"

#include <tinyxml2.h>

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
    {".xml", inspectXml},
    {".x", inspectX},
};

}  // namespace

bool inspectXml(const MediaFile& file, JsonWriter& json, std::string& error) {
    tinyxml2::XMLDocument document;
    // A file that fails to parse as XML also goes to inspectScript, which reports its own error.
    const bool font = document.Parse(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()) ==
                          tinyxml2::XML_SUCCESS &&
                      document.FirstChildElement("font");
    return font ? inspectFontScript(file, json, error) : inspectScript(file, json, error);
}

Inspector inspectorFor(std::string_view fileName) {
    for (const Kind& kind : kKinds)
        if (endsWithIgnoreCase(fileName, kind.extension)) return kind.inspect;
    return nullptr;
}

std::string knownExtensions() {
    // Joins the extensions in table order, for example ".jpg, .tga, .lwo".
    std::string list;
    for (const Kind& kind : kKinds) {
        if (!list.empty()) list += ", ";
        list += kind.extension;
    }
    return list;
}

}  // namespace kelmar::inspect
