#pragma once
// An animated model from a DirectX .x file: its frame hierarchy, meshes
// (skinned on the CPU every draw when they have bones), materials and
// animation keys, drawn at a position, rotation and scale its owner sets.
// One model may be drawn several times per frame at different times: the
// pose is worked out from the time at every draw.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/FrameContext.h"
#include "base/RefObject.h"
#include "scene/ModelFrame.h"

namespace kelmar {

class MediaSource;
class TextureManager;

class SkinnedModel : public RefObject {
public:
    SkinnedModel();
    ~SkinnedModel() override;

    // Loads `fileName` through the media door, its textures through
    // `textures` (none without one), replacing the model loaded before. A
    // file that cannot be read leaves the model as it was and is not a
    // failure (one line says so); false for a name shorter than two
    // characters or a file that is no readable .x file. Damaged parts of a
    // file are dropped with one line each.
    bool load(MediaSource& media, TextureManager* textures, std::string_view fileName);
    // The same for a file already read into `data`..`data + size`.
    bool loadBytes(const std::uint8_t* data, std::size_t size, std::string_view fileName, TextureManager* textures);

    void setPosition(float x, float y, float z) { position_ = {x, y, z}; }
    // Euler angles x, y, z in radians.
    void setRotation(float x, float y, float z) { rotation_ = {x, y, z}; }
    void setScale(float x, float y, float z) { scale_ = {x, y, z}; }
    // Animation ticks per second of the context's time (20 at creation).
    void setSpeed(float ticksPerSecond) { speed_ = ticksPerSecond; }

    // Poses the model for the context's time and draws it, inside an open
    // scene with the view and projection set. False when a draw call fails.
    bool draw(const FrameContext& context);

    // Poses the model for `seconds` of frame time (the frames' matrices and
    // the skinned vertices) without drawing.
    void pose(float seconds);
    // The world-space box around every vertex as last posed; false when the
    // model has none.
    bool bounds(Vec3& min, Vec3& max) const;

    bool loaded() const { return root_ != nullptr; }
    ModelFrame* root() const { return root_.get(); }
    // Ticks of the last pose.
    float ticks() const { return ticks_; }

private:
    struct Loader;
    void applyAnimation(float seconds);
    void skin(ModelMesh& mesh);
    bool drawFrame(const ModelFrame& frame);

    std::unique_ptr<ModelFrame> root_;
    std::vector<ModelFrame*> animations_;
    std::vector<Matrix> boneMatrices_;  // scratch, sized once to the largest bone count
    Vec3 position_, rotation_, scale_{1.0f, 1.0f, 1.0f};
    float speed_ = 20.0f;
    float ticks_ = 0.0f;
};

}  // namespace kelmar
