#pragma once
// Writes DirectX .x files in the text form ("xof 0303txt 0032") with the
// standard templates, which readers know without the file declaring them:
// a frame hierarchy with transform matrices, meshes with normals, texture
// coordinates, a material list with texture file names, skin weights per
// bone, and animation sets of rotation, scale and position keys.

#include <cstdint>
#include <string>
#include <vector>

#include "Mesh.h"
#include "platform/math/Quaternion.h"

namespace kelmar::media {

struct XMaterial {
    Vec4 faceColour{1.0f, 1.0f, 1.0f, 1.0f};  // red, green, blue, alpha
    float power = 20.0f;
    Vec3 specular{0.2f, 0.2f, 0.2f};
    Vec3 emissive{};
    std::string texture{};  // empty: none
};

// The vertices one bone moves, how much, and the matrix from the mesh's
// space into the bone's (the inverse of the bone's place in the bind pose).
struct XSkinWeights {
    std::string bone{};
    std::vector<std::uint32_t> vertices{};
    std::vector<float> weights{};
    Matrix offset = matrixIdentity();
};

struct XMesh {
    std::string name{};
    Mesh mesh{};                         // normals and uvs written when present for every vertex
    std::vector<XMaterial> materials{};  // by triangle group
    std::vector<XSkinWeights> skin{};    // empty: not skinned
};

struct XFrame {
    std::string name{};
    Matrix transform = matrixIdentity();  // relative to the parent frame
    std::vector<XMesh> meshes{};
    std::vector<XFrame> children{};
};

struct XRotationKey {
    std::uint32_t tick = 0;
    Quaternion rotation{};
};
struct XVectorKey {
    std::uint32_t tick = 0;
    Vec3 value{};
};

struct XAnimation {
    std::string frame{};  // the frame it moves
    std::vector<XRotationKey> rotation{};
    std::vector<XVectorKey> scale{};
    std::vector<XVectorKey> position{};
    bool loops = true;
};

struct XAnimationSet {
    std::string name{};
    std::vector<XAnimation> animations{};
};

struct XFile {
    std::uint32_t ticksPerSecond = 4800;
    std::vector<XFrame> frames{};
    std::vector<XAnimationSet> animationSets{};
};

std::string writeXFile(const XFile& file);

}  // namespace kelmar::media
