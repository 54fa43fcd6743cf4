#pragma once
// A property an effect instance keeps from its table: found by name once,
// when the instance is made, then read directly every frame.

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "gfx/ColorF.h"
#include "platform/math/Vector.h"
#include "timeline/Property.h"

namespace kelmar {

class EffectInstance;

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
    // Components 0-2 of a float property as its channel has them at local
    // time `time` (those the channel lacks, and all without a channel, as
    // they are now), for effects that look at other moments of their
    // animation. The property itself keeps its value.
    Vec3 vec3At(float time) const {
        Vec3 value = vec3();
        Channel* channel = property_->channel();
        if (!channel || property_->kind() != PROP_FLOAT) return value;
        const float* keyed = channel->evaluate(time);
        const std::uint32_t n = std::min({channel->componentCount(), property_->count(), 3u});
        float* components[3] = {&value.x, &value.y, &value.z};
        for (std::uint32_t k = 0; k < n; ++k)
            *components[k] = keyed[k];
        return value;
    }
    // A colour written red, green, blue, alpha.
    ColorF colour() const { return ColorF::fromRgba(f(0), f(1), f(2), f(3)); }

    const Property& property() const { return *property_; }

private:
    const Property* property_ = nullptr;
};

// The property `name` of the instance's table, for the instance (or a part
// it uses) to keep. A name the table lacks is a mistake in the effect, found
// by its first test: one line names both and the program stops here, never
// later at the first read of an empty handle.
PropertyHandle declaredProperty(const EffectInstance& instance, std::string_view name);

}  // namespace kelmar
