#pragma once
// "explode": "media/sphereback.tga" as a wall of tiles that, while the
// "explode" property is on, fly apart along random paths and tumble, and
// freeze where they are when it is off. The tiles belong to the effect, not
// to an item: a later item goes on from where an earlier one left them.

#include <array>
#include <memory>

#include "effects/kit/Effect.h"
#include "effects/kit/SharedByInstances.h"
#include "effects/parts/TileWall.h"

namespace kelmar {

class Explode final : public Effect<Explode> {
public:
    static constexpr const char* kName = "explode";
    static constexpr const char* kPicture = "media/sphereback.tga";
    static constexpr PropertyDecl kProperties[] = {
        {"explode", kIntProperty, 1, "0", vocabulary::kSwitch},  // on: the tiles move this frame
        {"size", kFloatProperty, 1, "1", vocabulary::kFactor},   // tile scale
        {"zoom", kFloatProperty, 1, "1", vocabulary::kFactor},   // camera distance
    };

    struct Tile {
        Vec3 position, velocity, acceleration;
        Vec3 rotation, spin, spinChange;  // radians (per second, per second squared)
    };
    struct Shared {
        std::array<Tile, TileWall::kTiles> tiles{};
        std::array<Tile, TileWall::kTiles> scattered{};  // the tiles before any frame moved them
        SharedByInstances<TileWall> wall;
    };

    using Effect::Effect;

    // The first instance to load scatters the tiles' paths and makes the
    // wall; the others share both.
    bool load() override;
    void render(const FrameContext& context) override;
    // The tiles' flight, which adds up from frame to frame.
    void settle(const FrameContext& context) override;
    void rewind() override { shared().tiles = shared().scattered; }

private:
    void scatterTiles();

    PropertyHandle explode_ = handle("explode");
    PropertyHandle size_ = handle("size");
    PropertyHandle zoom_ = handle("zoom");
    std::shared_ptr<TileWall> wall_;
};

}  // namespace kelmar
