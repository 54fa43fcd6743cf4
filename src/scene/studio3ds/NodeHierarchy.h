#pragma once
// The hierarchy of a 3D Studio keyframer: each node's parent index names a
// node by its position in the list. What the file claims is turned into a
// forest the scene can walk safely.

#include <cstddef>
#include <limits>
#include <vector>

#include "base/LoadProblems.h"
#include "scene/studio3ds/Studio3DSScene.h"

namespace kelmar {

constexpr std::size_t kNoParentNode = std::numeric_limits<std::size_t>::max();
// Far deeper than any model nests; the scene walks its hierarchy recursively.
constexpr std::size_t kMaxNodeNesting = 256;

// The parent of each node (kNoParentNode for a root). Dropped, each noted: an
// index naming no node or the node itself; in a loop, the link of its last
// node (so that linking in file order closes no loop); and a link that would
// nest a node more than kMaxNodeNesting levels deep.
std::vector<std::size_t> nodeParents(const std::vector<KeyframerNode>& nodes, LoadProblems& problems);

}  // namespace kelmar
