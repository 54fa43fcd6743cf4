#pragma once
// "imagedistort": a picture seen through a moving ripple. The picture lies on
// an 80 x 60 grid that fills the screen; every frame a radial sine pattern,
// whose centre wanders with the animation angle "speed" x local time +
// "offset", moves the grid's texture coordinates, so the picture swirls and
// pulses. "blend" is the material's blend mode (0 opaque, 1 additive, ...).

#include "effects/builtin/imagedistort/DistortGrid.h"
#include "effects/kit/Effect.h"

namespace kelmar {

class ImageDistort final : public Effect<ImageDistort> {
public:
    static constexpr const char* kName = "imagedistort";
    static constexpr PropertyDecl kProperties[] = {
        {"imagefile", kFileProperty, 1, ""},
        {"type", kIntProperty, 1, "0"},  // kept for scripts that set it; it selects nothing
        {"blend", kIntProperty, 1, "0", vocabulary::kMaterialBlend},  // read at load
        {"offset", kFloatProperty, 1, "0", vocabulary::kRadians},  // the ripple's phase at the item's start
        {"speed", kFloatProperty, 1, "1.0", vocabulary::kRadiansPerSecond},
    };
    static constexpr int kColumns = 80;
    static constexpr int kRows = 60;
    using Effect::Effect;

    // An empty name or a picture that cannot be loaded (said by the texture
    // manager) leaves the grid empty: the instance draws nothing, and the
    // load still succeeds.
    bool load() override;
    void frameUpdate(const FrameContext& context) override;
    void render(const FrameContext& context) override;

    const DistortGrid& grid() const { return grid_; }

private:
    PropertyHandle imageFile_ = handle("imagefile");
    PropertyHandle blend_ = handle("blend");
    PropertyHandle offset_ = handle("offset");
    PropertyHandle speed_ = handle("speed");
    DistortGrid grid_;
};

}  // namespace kelmar
