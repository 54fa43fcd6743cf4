#include "gfx/ColorF.h"

#include "base/SaturatingCast.h"

namespace kelmar {

std::uint32_t packColor(const ColorF& color) {
    // Truncation toward zero, then bitwise OR without masking: a component
    // above 1 carries into the byte above it. Scripts set these colours, so
    // NaN and huge values are saturated rather than undefined.
    const auto part = [](float v) { return static_cast<std::uint32_t>(saturatingCast<std::int32_t>(v * 255.0f)); };
    return ((part(color.a) << 8 | part(color.r)) << 8 | part(color.g)) << 8 | part(color.b);
}

}  // namespace kelmar
