#pragma once
// A four-channel colour property (red, green, blue, alpha) as a ColorF.

#include <string_view>

#include "gfx/ColorF.h"
#include "timeline/Property.h"

namespace kelmar {

inline ColorF colourProperty(const PropertySet& properties, std::string_view name) {
    return ColorF::fromRgba(properties.getFloat(name, 0), properties.getFloat(name, 1), properties.getFloat(name, 2),
                            properties.getFloat(name, 3));
}

}  // namespace kelmar
