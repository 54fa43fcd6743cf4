#pragma once
// "metaball": the wobbling blob drawn through the feedback frame, so it
// leaves swirling trails, shown magnified 2.2 times. Every instance drives
// the same blob motion: two instances in one frame move it twice as fast.

#include "effects/kit/Effect.h"
#include "effects/parts/Blob.h"

namespace kelmar {

class Metaball final : public Effect<Metaball> {
public:
    static constexpr const char* kName = "metaball";
    static constexpr PropertyDecl kProperties[] = {{"texture", kFileProperty, 1, ""}};
    static constexpr BlobRates kRates{{3.0, 3.0, 5.0, 2.8}, {20.0, 28.0, 34.0}};
    static constexpr BlobProfile kProfile{0.1, 0.3, 0.7};

    using Shared = SharedBlob;

    using Effect::Effect;

    bool load() override;
    void render(const FrameContext& context) override;
    // The blob moves only while drawn, and every instance shares it.
    void settle(const FrameContext& context) override { advanceBlob(shared().motion, kRates, context.delta); }
    void rewind() override { shared().motion = {}; }

private:
    PropertyHandle texture_ = handle("texture");
    Ref<Material> material_;
};

}  // namespace kelmar
