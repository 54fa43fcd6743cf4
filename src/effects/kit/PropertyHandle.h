#pragma once
// A property an effect instance keeps from its table: found by name once,
// when the instance is made, then read directly every frame.

#include <cstdint>
#include <string_view>

#include "gfx/ColorF.h"
#include "platform/math/Vector.h"
#include "timeline/Property.h"

namespace kelmar {

// Type codes of the tables, spelled once.
inline constexpr std::int32_t kFloatProperty = PROP_FLOAT;
inline constexpr std::int32_t kIntProperty = PROP_INT;
inline constexpr std::int32_t kTextProperty = PROP_TEXT;
inline constexpr std::int32_t kFileProperty = PROP_TEXT | PROP_FILE;
inline constexpr std::int32_t kColourProperty = PROP_FLOAT | PROP_COLOR;
inline constexpr std::int32_t kRotationProperty = PROP_FLOAT | PROP_ROTATION;

class PropertyHandle {
public:
    PropertyHandle() = default;
    explicit PropertyHandle(const Property* property) : property_(property) {}

    // Component `index` as a float or an integer; 0 past the last component.
    float f(std::uint32_t index = 0) const {
        return index < property_->count() ? property_->getFloat(index) : 0.0f;
    }
    std::int32_t i(std::uint32_t index = 0) const {
        return index < property_->count() ? property_->getInt(index) : 0;
    }
    // An integer switch: anything but 0 is on.
    bool on() const { return i() != 0; }
    std::string_view text() const { return property_->textValue(); }
    // Components 0-2 as a vector.
    Vec3 vec3() const { return Vec3{f(0), f(1), f(2)}; }
    // A colour written red, green, blue, alpha.
    ColorF colour() const { return ColorF::fromRgba(f(0), f(1), f(2), f(3)); }

    const Property& property() const { return *property_; }

private:
    const Property* property_ = nullptr;
};

}  // namespace kelmar
