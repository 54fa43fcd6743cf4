/*
 * Computes a tube's placement from its phase and streams its facets to a drawer the caller
 * supplies. The facets go through a fixed scratch buffer, which is flushed each time it fills and
 * once more for the rest.
 */
#include "effects/production/lightray/LightRayTube.h"

#include <algorithm>
#include <cmath>

namespace kelmar {

TubePlacement tubePlacement(float a) {
    // The projection centre swings between -0.225 and 0.675 in both u and v.
    return {{(std::sin(1.1f * a) + 1.0f) * 0.25f, a + 3.14f, (a + 9.0f) * 1.2f},
            std::cos(0.613f * a) * 0.45f + 0.225f,
            std::sin(1.124f * a) * 0.45f + 0.225f};
}

void buildTube(const TubeShape& shape, float centreU, float centreV, std::span<MeshVertex> scratch,
               const std::function<void(std::span<const MeshVertex>)>& draw) {
    const std::uint32_t colour = packColor(shape.colour);
    const float r = shape.radius, length = shape.halfLength;
    const float segments = std::min(shape.segments, kMostTubeFacets);  // a NaN stays: nothing drawn
    const float fullTurn = 6.2831855f;
    // The projection circle: a point at angle theta samples the texture at
    // (cos, sin) x tile / 2 about the centre, at both ends alike.
    const float reach = shape.textureTile / 2.0f;
    const auto vertex = [&](float theta, float z) {
        const float c = std::cos(theta), s = std::sin(theta);
        return MeshVertex{r * c, r * s, z, 0.0f, 0.0f, -1.0f, colour,
                          c * reach + centreU, s * reach + centreV, 0.0f, 0.0f};
    };
    std::size_t used = 0;
    // A float counter lets a fractional count draw one more facet: 2.5 segments draws three
    // facets, and the third ends past a full turn.
    for (float i = 0.0f; i < segments; i += 1.0f) {
        const float theta1 = i * fullTurn / segments, theta2 = (i + 1.0f) * fullTurn / segments;
        const MeshVertex near1 = vertex(theta1, -length), near2 = vertex(theta2, -length);
        const MeshVertex far1 = vertex(theta1, length), far2 = vertex(theta2, length);
        // Six vertices per facet; only when the scratch size is a multiple of 6 does used land
        // exactly on the size, which is the only flush test.
        for (const MeshVertex& v : {near1, near2, far2, near1, far2, far1}) scratch[used++] = v;
        if (used == scratch.size()) {
            draw(scratch.first(used));
            used = 0;
        }
    }
    if (used > 0) draw(scratch.first(used));
}

}  // namespace kelmar
