#pragma once
// The geometry of one light-ray tube: an open cylinder along z whose texture
// is projected along its axis, so every line along the tube carries one
// colour of the picture. How the tube lies and where the projection is
// centred follow its phase.

#include <functional>
#include <span>

#include "gfx/ColorF.h"
#include "platform/math/Vector.h"
#include "scene/MeshVertex.h"

namespace kelmar {

struct TubeShape {
    float radius = 0.1f;
    float halfLength = 16.0f;  // the tube runs from z = -halfLength to +halfLength
    float segments = 32.0f;    // facets around; a fraction rounds up
    float textureTile = 2.0f;  // repeats of the texture across the projection circle
    ColorF colour{1.0f, 1.0f, 1.0f, 1.0f};
};

// Where a tube of phase a lies: its rotation (about x, then y, then z) and
// the projection centre in texture space.
struct TubePlacement {
    Vec3 rotation;
    float centreU, centreV;
};
TubePlacement tubePlacement(float phase);

// Facets beyond this are not built: a wild "segments" value costs time, not
// a frozen show.
inline constexpr float kMostTubeFacets = 10000.0f;

// Writes the tube's facets (two triangles each, both ends sharing texture
// coordinates) into `scratch` and hands every full scratch, then the rest,
// to `draw`. The scratch's size must be a multiple of 6.
void buildTube(const TubeShape& shape, float centreU, float centreV, std::span<MeshVertex> scratch,
               const std::function<void(std::span<const MeshVertex>)>& draw);

}  // namespace kelmar
