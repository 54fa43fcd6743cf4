#pragma once
// One key of a keyframed curve: a time, the values of every component, and
// how the interval that ends at this key is interpolated.

#include <array>
#include <cstdint>
#include <vector>

#include "base/RefObject.h"

namespace kelmar {

// How the interval ending at a key is interpolated.
enum KeyShape : std::int32_t {
    SHAPE_TCB = 0,      // cubic Hermite with Kochanek-Bartels tangents
    SHAPE_HERMITE = 1,  // cubic Hermite with tangents from params
    SHAPE_BEZIER = 2,   // evaluated like SHAPE_HERMITE
    SHAPE_LINEAR = 3,
    SHAPE_STEPPED = 4,  // holds the previous key's value
    SHAPE_BEZIER2 = 5,  // Bezier with handles in time and value
};

class Keyframe : public RefObject {
public:
    explicit Keyframe(std::uint32_t componentCount) : values(componentCount, 0.0f) {}

    float time = 0.0f;
    std::int32_t shape = SHAPE_TCB;
    float tension = 0.0f;
    float bias = 0.0f;
    float continuity = 0.0f;
    // Explicit tangent data: [0] incoming tangent (2D Bezier: incoming handle
    // time offset), [1] outgoing tangent (2D Bezier: incoming handle value
    // offset), [2]/[3] the 2D Bezier outgoing handle time/value offsets.
    std::array<float, 4> params{};
    std::vector<float> values;
};

}  // namespace kelmar
