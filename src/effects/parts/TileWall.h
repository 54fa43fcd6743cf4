#pragma once
// A picture shown as a wall of 40 x 30 square tiles of 16 units, seen
// through a camera of its own that looks at the wall's centre from in front.
// Each tile may be moved, turned and shrunk on its own; the whole wall goes
// to the device in one draw call.

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "gfx/DrawContext.h"
#include "platform/math/Matrix.h"
#include "scene/Material.h"
#include "scene/MeshVertex.h"
#include "scene/SceneCamera.h"
#include "scene/SceneNull.h"

namespace kelmar {

class EffectServices;

class TileWall {
public:
    static constexpr int kColumns = 40;
    static constexpr int kRows = 30;
    static constexpr int kTiles = kColumns * kRows;
    static constexpr float kTileSize = 16.0f;

    // The wall for `picture`, or null when the picture cannot be loaded (the
    // texture manager has said why).
    static std::shared_ptr<TileWall> load(EffectServices& services, std::string_view picture);

    // The home place of tile n = row x 40 + column: the lower-left corner
    // of its area of the picture.
    static Vec3 home(int tile) {
        return Vec3{kTileSize * static_cast<float>(tile % kColumns), kTileSize * static_cast<float>(tile / kColumns), 0.0f};
    }

    // Starts a frame of tiles: the camera `zoom` x 400 in front of the
    // wall, rolled by `roll` radians about its viewing axis.
    void begin(float zoom, float roll);
    // Adds tile n with half-size `half`, its corners moved by `placement`.
    // Tiles go to the device in the order they are added.
    void add(int tile, float half, const Matrix& placement);
    // Draws every tile added since begin, with `world` as the world transform.
    void draw(const DrawContext& draw, const Matrix& world);

    const SceneCamera& camera() const { return *camera_; }

private:
    TileWall() = default;

    Ref<SceneCamera> camera_;
    Ref<SceneNull> target_;
    Ref<Material> material_;
    std::vector<MeshVertex> vertices_;  // reused every frame: six corners a tile
};

}  // namespace kelmar
