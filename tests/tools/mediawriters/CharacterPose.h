#pragma once
// The walking character posed on the CPU straight from its bones and keys,
// to hold what the writers and the engine make of it against.

#include <vector>

#include "mediawriters/Character.h"

namespace kelmar::media {

// Each vertex moved by its weighted bones at key `key` of the walk.
inline std::vector<Vec3> posedAtKey(const SkinnedCharacter& c, std::size_t key) {
    std::vector<Matrix> world(c.bones.size());
    for (std::size_t b = 0; b < c.bones.size(); ++b) {
        const Vec3& p = c.walk[b].positions[key];
        const Matrix local = matrixRotationQuaternion(c.walk[b].rotations[key]) * matrixTranslation(p.x, p.y, p.z);
        const int parent = c.bones[b].parent;
        world[b] = parent < 0 ? local : local * world[static_cast<std::size_t>(parent)];
    }
    std::vector<Vec3> out;
    for (std::size_t v = 0; v < c.mesh.positions.size(); ++v) {
        Vec3 sum{};
        for (const auto& [bone, weight] : c.weights[v]) {
            Matrix offset;
            matrixInverse(c.restWorld(bone), &offset);
            sum += vec3TransformCoord(c.mesh.positions[v], offset * world[bone]) * weight;
        }
        out.push_back(sum);
    }
    return out;
}

}  // namespace kelmar::media
