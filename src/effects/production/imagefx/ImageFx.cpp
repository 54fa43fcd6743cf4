/*
 * Tiles and their shrink state live in shared storage, so every instance draws and shrinks the
 * same wall. The first load seeds each tile's rate and loads the wall; later loads reuse it.
 * Render draws the tiles that are left at their current scale, then settles, which shrinks every
 * tile whose start time has passed.
 */
#include "effects/production/imagefx/ImageFx.h"

#include "platform/math/Angles.h"

namespace kelmar {

bool ImageFx::load() {
    if (wall_) return true;
    wall_ = shared().wall.current();
    if (wall_) return true;
    // Rates fall between 0.93 and 3.1 scale per second, so a tile lasts about 0.3 to 1.1 s once it
    // starts.
    for (Tile& tile : shared().tiles) tile = Tile{1.0f, random().range(0.3f, 1.0f) * 3.1f};
    wall_ = shared().wall.acquire([this] { return TileWall::load(services(), kPicture); });
    return wall_ != nullptr;
}

void ImageFx::render(const FrameContext& context) {
    const float size = size_.f();
    wall_->begin(zoom_.f(), rotation_.f(2) * kRadiansPerDegree);
    for (int n = 0; n < TileWall::kTiles; ++n) {
        Tile& tile = shared().tiles[n];
        if (tile.scale <= 0.0f) continue;
        const Vec3 home = TileWall::home(n);
        wall_->add(n, tile.scale * 8.0f * size, matrixTranslation(home.x, home.y, home.z));
    }
    const Vec3 position = position_.vec3();
    if (const std::optional<DrawContext> draw = drawContext())
        wall_->draw(*draw, matrixTranslation(position.x, position.y, position.z));
    // Drawn at their sizes before this frame's shrinking.
    settle(context);
}

void ImageFx::settle(const FrameContext& context) {
    if (!explode_.on()) return;
    for (int n = 0; n < TileWall::kTiles; ++n) {
        Tile& tile = shared().tiles[n];
        if (tile.scale > 0.0f && context.time > startTime(n)) tile.scale -= context.delta * tile.rate;
    }
}

void ImageFx::rewind() {
    for (Tile& tile : shared().tiles) tile.scale = 1.0f;
}

}  // namespace kelmar
