/*
 * Finds a keyframer node's first track of a given kind by scanning its tracks in order; a later
 * track of the same kind is never returned, and no match gives null.
 */
#include "scene/studio3ds/Studio3DSScene.h"

namespace kelmar {

const NodeTrack* KeyframerNode::track(std::uint32_t trackKind) const {
    for (const NodeTrack& t : tracks)
        if (t.kind == trackKind) return &t;
    return nullptr;
}

}  // namespace kelmar
