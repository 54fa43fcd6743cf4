/*
 * Keeps one tile wall and one set of tile paths shared by every explode instance. The first
 * instance to load scatters the paths and builds the wall. render places each tile from its
 * current state, draws the wall, then advances all tiles. rewind restores the snapshot taken right
 * after scattering.
 */
#include "effects/production/explode/Explode.h"

namespace kelmar {

bool Explode::load() {
    // An instance that already holds a wall is loaded.
    if (wall_) return true;
    wall_ = shared().wall.current();
    // A wall made by another instance is shared, and the tiles are left as they are, not scattered
    // again.
    if (wall_) return true;
    scatterTiles();
    wall_ = shared().wall.acquire([this] { return TileWall::load(services(), kPicture); });
    return wall_ != nullptr;
}

void Explode::scatterTiles() {
    Random& r = random();
    for (int n = 0; n < TileWall::kTiles; ++n) {
        Tile& tile = shared().tiles[n];
        tile.position = TileWall::home(n);
        // Drawn in this order, so the same show always explodes the same way.
        tile.velocity = Vec3{r.range(-390.0f, 390.0f), r.range(-390.0f, 390.0f), r.range(-390.0f, 390.0f)};
        tile.acceleration = Vec3{r.range(-13.005f, 13.005f), r.range(-13.005f, 13.005f), r.range(-6.002f, 6.002f)};
        tile.spin = Vec3{r.range(-1.8f, 0.8f), r.range(-0.8f, 1.8f), r.range(-0.8f, 1.8f)};
        tile.spinChange = Vec3{r.range(0.002f, 0.005f), r.range(0.002f, 0.005f), r.range(0.002f, 0.005f)};
        tile.rotation = Vec3{};
    }
    // This snapshot of the unmoved tiles is what rewind copies back.
    shared().scattered = shared().tiles;
}

void Explode::render(const FrameContext& context) {
    // Half-size is 8 × size, so size 1 gives tiles 16 units wide, matching kTileSize.
    const float half = 8.0f * size_.f();
    wall_->begin(zoom_.f(), 0.0f);
    for (int n = 0; n < TileWall::kTiles; ++n) {
        Tile& tile = shared().tiles[n];
        Matrix placement = matrixRotationEuler(tile.rotation.x, tile.rotation.y, tile.rotation.z);
        // The rotation is kept, and row 4 (_41 to _43) receives the tile's position as its
        // translation.
        placement._41 = tile.position.x;
        placement._42 = tile.position.y;
        placement._43 = tile.position.z;
        wall_->add(n, half, placement);
    }
    // With no draw context, nothing is drawn, but the tiles still advance below.
    if (const std::optional<DrawContext> draw = drawContext()) wall_->draw(*draw, matrixIdentity());
    // The tiles were drawn where they stood; they move for the next frame.
    settle(context);
}

void Explode::settle(const FrameContext& context) {
    if (!explode_.on()) return;
    const float dt = context.delta;
    for (Tile& tile : shared().tiles) {
        // The state is subtracted, not added. For example, a velocity of 100 with a delta of 0.02
        // moves the tile 2 units back along it.
        tile.position -= dt * tile.velocity;
        tile.velocity -= dt * tile.acceleration;
        tile.rotation -= dt * tile.spin;
        tile.spin -= dt * tile.spinChange;
    }
}

}  // namespace kelmar
