/*
 * Turns the parent indices a keyframer file claims into a forest in three passes over one shared
 * parent vector. nodeParents keeps only indices that name another node in the list, breakLoops
 * then cuts one link in each cycle, and limitNesting cuts the links that would nest a node too
 * deeply. The order matters: limitNesting climbs each chain until it meets a root or a node whose
 * depth is known, and on a cycle it would never stop climbing. Each dropped link adds one note to
 * the problem list.
 */
#include "scene/studio3ds/NodeHierarchy.h"

#include <algorithm>

namespace kelmar {

namespace {

// Breaks every loop at its last node, walking each chain once.
void breakLoops(std::vector<std::size_t>& parent, LoadProblems& problems) {
    // A walk that reaches an OnPath node has closed a loop within itself. A walk that reaches a
    // Done node has joined a chain that was already handled.
    enum : unsigned char { Unseen, OnPath, Done };
    std::vector<unsigned char> state(parent.size(), Unseen);
    std::vector<std::size_t> path;
    for (std::size_t start = 0; start < parent.size(); ++start) {
        path.clear();
        std::size_t at = start;
        // Each node is pushed onto a path once in the whole pass, so the pass takes time linear in
        // the number of nodes.
        while (at != kNoParentNode && state[at] == Unseen) {
            state[at] = OnPath;
            path.push_back(at);
            at = parent[at];
        }
        if (at != kNoParentNode && state[at] == OnPath) {
            const auto loopStart = std::find(path.begin(), path.end(), at);
            // The loop's nodes are the tail of the path from the repeated node on. The largest
            // index among them is cut: for the loop 2→5→3→2, node 5 loses its parent.
            parent[*std::max_element(loopStart, path.end())] = kNoParentNode;
            problems.note("node's parent is the node itself or one of its children (ignored)");
        }
        // Marking the whole path Done, not just the loop, keeps later walks from treating these
        // nodes as a new loop.
        for (std::size_t node : path) state[node] = Done;
    }
}

// Cuts links below the deepest allowed level, working down each chain from
// its root so that every depth is final when it is used.
void limitNesting(std::vector<std::size_t>& parent, LoadProblems& problems) {
    constexpr std::size_t kUnknown = kNoParentNode;
    std::vector<std::size_t> depth(parent.size(), kUnknown);
    std::vector<std::size_t> path;
    for (std::size_t start = 0; start < parent.size(); ++start) {
        path.clear();
        // Climbs until it reaches a root or a node whose depth is already known, collecting the
        // nodes whose depths are still unknown.
        for (std::size_t at = start; at != kNoParentNode && depth[at] == kUnknown; at = parent[at]) path.push_back(at);
        // Working from the top of the path down, each parent's depth is final before its child's
        // depth is taken from it.
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            const std::size_t p = parent[*it];
            depth[*it] = p == kNoParentNode ? 0 : depth[p] + 1;
            // A node at depth 257 loses its link and becomes a root with depth 0, so the depths of
            // its descendants count from it again.
            if (depth[*it] > kMaxNodeNesting) {
                parent[*it] = kNoParentNode;
                depth[*it] = 0;
                problems.note("node hierarchy nests too deeply (cut there)");
            }
        }
    }
}

}  // namespace

std::vector<std::size_t> nodeParents(const std::vector<KeyframerNode>& nodes, LoadProblems& problems) {
    std::vector<std::size_t> parent(nodes.size(), kNoParentNode);
    for (std::size_t j = 0; j < nodes.size(); ++j) {
        const std::uint16_t p = nodes[j].parentIndex;
        // kNoParent is the file's own marker for a root. It differs from kNoParentNode, which
        // marks a root in the returned vector.
        if (p == kNoParent) continue;
        if (p >= nodes.size()) problems.note("node's parent index names a missing node (ignored)");
        else if (p == j) problems.note("node's parent is the node itself or one of its children (ignored)");
        else parent[j] = p;
    }
    breakLoops(parent, problems);
    limitNesting(parent, problems);
    return parent;
}

}  // namespace kelmar
