#pragma once
// "imagefx": "media/blobbback.tga" as a wall of tiles that, while the
// "explode" property is on, shrink away one after another in a diagonal
// sweep from the lower-left corner, each at its own rate. The wall can be
// moved and its camera rolled and zoomed. A tile that has shrunk away stays
// gone for the rest of the show.

#include <array>
#include <memory>

#include "effects/kit/Effect.h"
#include "effects/kit/SharedByInstances.h"
#include "effects/parts/TileWall.h"

namespace kelmar {

class ImageFx final : public Effect<ImageFx> {
public:
    static constexpr const char* kName = "imagefx";
    static constexpr const char* kPicture = "media/blobbback.tga";
    static constexpr PropertyDecl kProperties[] = {
        {"explode", kIntProperty, 1, "0", vocabulary::kSwitch},  // on: tiles whose time has come shrink
        {"size", kFloatProperty, 1, "1", vocabulary::kFactor},   // tile scale
        {"zoom", kFloatProperty, 1, "1", vocabulary::kFactor},   // camera distance
        {"position", kFloatProperty, 3, "0,0,0", vocabulary::kSceneUnits},     // the whole wall moved by this
        {"rotation", kRotationProperty, 3, "0,0,0", vocabulary::kDegrees},  // camera angles; the roll (z) acts
    };

    struct Tile {
        float scale = 1.0f;  // of the tile's size; gone at 0 or below
        float rate = 0.0f;   // scale lost per second
    };
    struct Shared {
        std::array<Tile, TileWall::kTiles> tiles{};
        SharedByInstances<TileWall> wall;
    };

    // When tile n begins to shrink, in seconds of item time: the lower-left
    // tile first, the upper-right one last (1.26 s).
    static float startTime(int tile) {
        return static_cast<float>(tile % TileWall::kColumns) * 0.01f + static_cast<float>(tile / TileWall::kColumns) * 0.03f;
    }

    using Effect::Effect;

    bool load() override;
    void render(const FrameContext& context) override;
    // The tiles' shrinking, which adds up from frame to frame.
    void settle(const FrameContext& context) override;
    void rewind() override;

private:
    PropertyHandle explode_ = handle("explode");
    PropertyHandle size_ = handle("size");
    PropertyHandle zoom_ = handle("zoom");
    PropertyHandle position_ = handle("position");
    PropertyHandle rotation_ = handle("rotation");
    std::shared_ptr<TileWall> wall_;
};

}  // namespace kelmar
