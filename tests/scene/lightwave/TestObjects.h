#pragma once
// Small LWO2 objects the tests build on.

#include <vector>

#include "mediawriters/IffBuilder.h"

namespace kelmar::test {

using media::IffBuilder;

// A cube of the given half size centred on the origin: six quads wound
// clockwise seen from outside, all on surface "Box" whose sub-chunks are
// `surface`; `extra` chunks (clips) come before the surface.
inline std::vector<unsigned char> cubeObject(float half, const IffBuilder& surface, const IffBuilder& extra = {}) {
    IffBuilder c;
    c.chunk("TAGS", IffBuilder().s0("Box"));
    c.chunk("LAYR", IffBuilder().u2(0).u2(0).vec(0, 0, 0).s0(""));
    IffBuilder points;
    for (int i = 0; i < 8; ++i) points.vec(i & 1 ? half : -half, i & 2 ? half : -half, i & 4 ? half : -half);
    c.chunk("PNTS", points);
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    IffBuilder pols;
    pols.id("FACE");
    for (const auto& q : quads) pols.u2(4).vx(q[0]).vx(q[1]).vx(q[2]).vx(q[3]);
    c.chunk("POLS", pols);
    IffBuilder tags;
    tags.id("SURF");
    for (int i = 0; i < 6; ++i) tags.vx(i).u2(0);
    c.chunk("PTAG", tags);
    c.raw(extra.bytes());
    c.chunk("SURF", IffBuilder().s0("Box").s0("").raw(surface.bytes()));
    return IffBuilder::form("LWO2", c);
}

}  // namespace kelmar::test
