#pragma once
// "radial": a brighter, added variant of the blob in the feedback frame,
// whose history is enlarged more each frame so everything streaks outwards
// from the centre, with two framed picture-in-picture windows of the result.

#include "effects/kit/Effect.h"
#include "effects/parts/Blob.h"

namespace kelmar {

class Radial final : public Effect<Radial> {
public:
    static constexpr const char* kName = "radial";
    static constexpr PropertyDecl kProperties[] = {
        {"texture", kFileProperty, 1, ""},
        {"wpos1", kFloatProperty, 4, "100,50,260,170", vocabulary::kPixels},  // window rectangles x1, y1, x2, y2
        {"wpos2", kFloatProperty, 4, "390,300,550,420", vocabulary::kPixels},
        {"wrot1", kRotationProperty, 3, "0,0,0", vocabulary::kRadians},  // window rotations
        {"wrot2", kRotationProperty, 3, "0,0,0", vocabulary::kRadians},
        {"wscl1", kFloatProperty, 3, "1,1,1", vocabulary::kFactor},  // window scales
        {"wscl2", kFloatProperty, 3, "1,1,1", vocabulary::kFactor},
    };
    static constexpr BlobRates kRates{{5.0, 6.0, 3.0, 2.8}, {30.0, 28.0, 34.0}};
    static constexpr BlobProfile kProfile{0.2, 0.2, 0.6};

    using Shared = SharedBlob;

    using Effect::Effect;

    bool load() override;
    void render(const FrameContext& context) override;
    // The blob moves only while drawn, and every instance shares it.
    void settle(const FrameContext& context) override { advanceBlob(shared().motion, kRates, context.delta); }
    void rewind() override { shared().motion = {}; }

private:
    void drawWindow(gpu::Texture* picture, const PropertyHandle& rect, const PropertyHandle& rotation,
                    const PropertyHandle& scale);

    PropertyHandle texture_ = handle("texture");
    PropertyHandle wpos1_ = handle("wpos1");
    PropertyHandle wpos2_ = handle("wpos2");
    PropertyHandle wrot1_ = handle("wrot1");
    PropertyHandle wrot2_ = handle("wrot2");
    PropertyHandle wscl1_ = handle("wscl1");
    PropertyHandle wscl2_ = handle("wscl2");
    Ref<Material> material_;
};

}  // namespace kelmar
