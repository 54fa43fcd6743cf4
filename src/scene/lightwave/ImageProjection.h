#pragma once
// Texture coordinates made by projecting an image onto a triangle: planar,
// cylindrical, spherical and cubic projections as LightWave objects of both
// generations describe them, with LightWave's seam rules for the round ones.

#include <array>
#include <optional>

#include "scene/lightwave/LightWave5Object.h"
#include "scene/lightwave/LightWave6Object.h"

namespace kelmar {

using TriangleUv = std::array<std::array<float, 2>, 3>;

struct ImageProjection {
    enum Kind { PLANAR, CYLINDRICAL, SPHERICAL, CUBIC };
    Kind kind = PLANAR;
    // Planar: u follows position component uAxis, v component vAxis.
    int uAxis = 0;
    int vAxis = 1;
    // Cylindrical and spherical: the axis of the cylinder or the poles.
    int axis = 0;
    Float3 centre{};
    Float3 size{1.0f, 1.0f, 1.0f};
    float wrapWidth = 1.0f;   // repetitions around
    float wrapHeight = 1.0f;  // repetitions up (spherical)

    // The projection of an LWO2 image block; none for UV maps (which give
    // coordinates directly) and unknown projections.
    static std::optional<ImageProjection> fromBlock(const TextureBlock& block);
    // The projection of an LWOB texture, chosen by its type name: planar,
    // cylindrical and spherical image maps, and cubic for every other type.
    static ImageProjection fromTexture(const LightWave5Texture& texture);

    // Coordinates for the three corners of a triangle, in object space.
    TriangleUv project(const std::array<Float3, 3>& corners) const;
};

// Heading (about y) and pitch (towards y) of a direction, radians.
struct HeadingPitch {
    double heading;
    double pitch;
};
HeadingPitch xyzToHeadingPitch(double x, double y, double z);

}  // namespace kelmar
