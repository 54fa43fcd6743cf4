#pragma once
// A small two-legged character for skinned animation, a hooded monk: a bone
// hierarchy (hips, spine, head, two legs of thigh and shin, two arms), a mesh
// in its rest pose with each vertex weighted to one or two bones, and a
// looping walk cycle of rotation and position keys per bone (the arms swing
// against the legs). It stands on y = 0, faces -z (towards a camera on the
// -z side) and is about 1.95 tall.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Mesh.h"
#include "XFileWriter.h"
#include "platform/math/Quaternion.h"

namespace kelmar::media {

struct Bone {
    std::string name{};
    int parent = -1;  // index of the parent bone; -1 for the root
    Vec3 offset{};    // rest position relative to the parent
};

struct BoneKeys {
    std::vector<float> times{};  // seconds, the same for rotation and position
    std::vector<Quaternion> rotations{};
    std::vector<Vec3> positions{};  // relative to the parent, like Bone::offset
};

struct SkinnedCharacter {
    std::vector<Bone> bones{};
    Mesh mesh{};  // rest pose, model space; groups 0 robe (and legs, hood), 1 skin (face, hands), 2 eyes and belt
    // Per vertex, the bones that move it and how much (weights sum to 1).
    std::vector<std::vector<std::pair<std::uint32_t, float>>> weights{};
    float cycleSeconds = 1.0f;
    std::vector<BoneKeys> walk{};  // one per bone

    // The bone's place in model space in the rest pose.
    Matrix restWorld(std::size_t bone) const;
};

SkinnedCharacter walkingCharacter();

// The character as a .x file: frames for its bones under a root frame
// holding the skinned mesh (materials from `materials` by mesh group, the
// last standing in for groups beyond them), and
// one looping animation set with the walk keyed at `ticksPerSecond` (a model
// effect plays it at the pace it is told: its speed in ticks per second).
XFile characterXFile(const SkinnedCharacter& character, const std::string& rootName,
                     const std::string& animationName, const std::vector<XMaterial>& materials,
                     std::uint32_t ticksPerSecond = 4800);

}  // namespace kelmar::media
