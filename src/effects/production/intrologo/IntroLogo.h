#pragma once
// "intrologo": the group's logo painted in by a wandering flare. A small
// copy of the flare marks the stencil buffer wherever it passes and the logo
// is drawn only where the stencil is marked, so the revealed logo grows
// along the flare's path; a large spinning copy glows over the same spot.
// The marks are never erased, so what is revealed stays.

#include "effects/kit/Effect.h"
#include "platform/gpu/Texture.h"

namespace kelmar {

// Where the flare is at time p: its 128 x 128 square's lower-left corner on
// the virtual screen, the small marking copy's scale, and the large copy's
// scale and turn.
struct FlarePath {
    float x, y;
    float markScale;
    float glowScale, glowAngle;
};
FlarePath flarePathAt(float p);

class IntroLogo final : public Effect<IntroLogo> {
public:
    static constexpr const char* kName = "intrologo";
    static constexpr PropertyDecl kProperties[] = {
        {"speed", kFloatProperty, 1, "1"},  // kept for scripts that set it; the path has one pace
    };
    static constexpr const char* kLogoFile = "media/tarnwick.tga";
    static constexpr const char* kFlareFile = "media/flare.tga";

    // The stencil is cleared once, by the first frame any instance draws;
    // from then on the marks only accumulate.
    struct Shared {
        bool stencilCleared = false;
    };

    using Effect::Effect;

    // False when either picture cannot be loaded (the loader names it).
    bool load() override;
    void render(const FrameContext& context) override;
    // The marks the skipped frames would have left, made in the stencil
    // alone.
    void settle(const FrameContext& context) override;
    void rewind() override { shared().stencilCleared = false; }

private:
    // Clears the stencil on the first frame of any instance.
    void clearStencilOnce(Graphics& graphics);
    // Marks the stencil under the small flare at `path` (stencil test on).
    void markStencil(Graphics& graphics, gpu::Device& device, const FlarePath& path) const;

    Ref<gpu::Texture> logo_;
    Ref<gpu::Texture> flare_;
};

}  // namespace kelmar
