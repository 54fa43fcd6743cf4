#pragma once
// "viewport": draws nothing; while it runs, every 3D view set afterwards (by
// any effect or scene, in this frame and later ones) is pushed along its
// viewing axis by "zoom". The offset stays after the item ends, until
// something sets it again; zoom 0 takes it away.

#include "effects/kit/Effect.h"

namespace kelmar {

class Viewport final : public Effect<Viewport> {
public:
    static constexpr const char* kName = "viewport";
    static constexpr PropertyDecl kProperties[] = {
        {"zoom", kFloatProperty, 1, "0", vocabulary::kSceneUnits},
        // Declared for scripts that set them; nothing reads them.
        {"left", kFloatProperty, 1, "1"},
        {"top", kFloatProperty, 1, "1"},
        {"width", kFloatProperty, 1, "1"},
        {"height", kFloatProperty, 1, "1"},
    };
    using Effect::Effect;

    void render(const FrameContext& context) override { settle(context); }
    void settle(const FrameContext&) override { engine().setViewPreMatrix(matrixTranslation(0.0f, 0.0f, zoom_.f())); }
    void rewind() override { engine().setViewPreMatrix(matrixIdentity()); }

private:
    PropertyHandle zoom_ = handle("zoom");
};

}  // namespace kelmar
