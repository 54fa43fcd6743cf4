/*
 * Builds the text of the effect table: effectListing(Engine) walks the registered types by index
 * and joins their blocks, and each block is one line per declared property, with propertyTypeName
 * filling the type column.
 */
#include "app/EffectListing.h"

#include <cstdio>

#include "timeline/Engine.h"
#include "timeline/EffectType.h"
#include "timeline/Property.h"

namespace kelmar {

namespace {

// The default column's width; what a property means follows it.
constexpr std::size_t kDefaultWidth = 17;

}  // namespace

std::string propertyTypeName(std::int32_t type) {
    // A set hint wins over the kind held in the low two bits, and hints are tested in this order:
    // PROP_FILE, then PROP_COLOR, then PROP_ROTATION.
    if (type & PROP_FILE) return "file";
    if (type & PROP_COLOR) return "colour";
    if (type & PROP_ROTATION) return "rotation";
    switch (type & 3) {
        case PROP_INT: return "int";
        case PROP_FLOAT: return "float";
        case PROP_TEXT: return "text";
        // A low-two-bit value that matches none of the three cases prints as "kind " followed by
        // its number.
        default: return "kind " + std::to_string(type & 3);
    }
}

std::string effectListing(const EffectType& type) {
    std::string out = std::string(type.name()) + "\n";
    for (const PropertyDecl& decl : type.declaredProperties()) {
        // An empty default is shown as "" so that the column never looks missing.
        const std::string defaultText = decl.defaultText && *decl.defaultText ? decl.defaultText : "\"\"";
        char line[256];
        // Fixed columns: the name padded to 16, the type to 9, the count right-aligned in 2;
        // snprintf cuts the line at 255 characters.
        std::snprintf(line, sizeof line, "  %-16s %-9s %2u  ", decl.name, propertyTypeName(decl.type).c_str(),
                      static_cast<unsigned>(decl.count));
        out += line + defaultText;
        if (const std::string meaning = decl.meaning.describe(); !meaning.empty()) {
            // Pads the default to 17 characters so the meanings line up, e.g. a 5-character
            // default gets 12 spaces; a default of 17 or more gets one space.
            out.append(defaultText.size() < kDefaultWidth ? kDefaultWidth - defaultText.size() : 1, ' ');
            out += meaning;
        }
        out += "\n";
    }
    return out;
}

std::string effectListing(const Engine& engine) {
    std::string out;
    for (std::size_t i = 0; i < engine.effectTypeCount(); ++i) out += effectListing(*engine.effectTypeAt(i));
    return out;
}

}  // namespace kelmar
