#pragma once
// The pieces of a skinned model: frames (the file's hierarchy, plus frames
// made for animation sets and animations), the meshes they hold and the key
// lists an animation frame plays onto the frame it drives.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/RefObject.h"
#include "platform/gpu/GpuTypes.h"
#include "platform/gpu/Texture.h"
#include "platform/math/Matrix.h"
#include "platform/math/Quaternion.h"
#include "platform/xfile/SkinMesh.h"
#include "platform/xfile/SkinnedMesh.h"

namespace kelmar {

// Key times are the file's ticks. Named apart from the scene's keys
// (scene/RotationTrack.h): two types of one name in one program make the
// linker share code between them.
struct ModelVectorKey {
    std::uint32_t time = 0;
    Vec3 value;
};
struct ModelRotationKey {
    std::uint32_t time = 0;
    Quaternion value;  // read from the file's (w, x, y, z)
};
struct ModelMatrixKey {
    std::uint32_t time = 0;
    Matrix value;
};

struct ModelMesh {
    std::string name;
    std::unique_ptr<xfile::SkinnedMesh> mesh;
    std::vector<gpu::Material> materials;
    std::vector<Ref<gpu::Texture>> textures;  // one (or none) per material
    bool skinned = false;
    std::vector<Matrix> boneOffsets;
    std::vector<const Matrix*> boneFrames;  // the `combined` each bone follows
};

struct ModelFrame {
    std::string name;
    std::vector<std::unique_ptr<ModelMesh>> meshes;
    Matrix local = matrixIdentity();
    Matrix placement = matrixIdentity();  // after the parent's; only the root's is set
    Matrix localOriginal = matrixIdentity();
    Matrix combined = matrixIdentity();
    std::vector<std::unique_ptr<ModelFrame>> children;
    bool isAnimation = false;
    // Animation frames only.
    std::vector<ModelVectorKey> positionKeys, scaleKeys;
    std::vector<ModelRotationKey> rotationKeys;
    std::vector<ModelMatrixKey> matrixKeys;
    ModelFrame* target = nullptr;
};

// The frame named `name` (exactly) at or below `frame`, depth first in
// file order; null when none.
ModelFrame* findFrame(ModelFrame& frame, const std::string& name);

// Plays an animation frame's keys at `ticks` onto its target's local
// matrix. Each key list wraps at its own last key; matrix keys are not
// interpolated (the later key once past half way); without position keys
// the target keeps its file translation. Nothing happens without a target.
void setKeyTime(ModelFrame& animation, float ticks);

}  // namespace kelmar
