#pragma once
// "image": one picture drawn as a screen quad with a keyframed rectangle,
// texture window, rotation, scale, colour and one of four blend modes.

#include "effects/kit/Effect.h"
#include "platform/gpu/Texture.h"

namespace kelmar {

class ImageEffect final : public Effect<ImageEffect> {
public:
    static constexpr const char* kName = "image";
    static constexpr PropertyDecl kProperties[] = {
        {"color", kColourProperty, 4, "0,0,0,0", vocabulary::kUnitInterval},
        {"filename", kFileProperty, 1, ""},
        {"destrect", kFloatProperty, 4, "0,0,640,480", vocabulary::kPixels},
        {"uvcoord", kFloatProperty, 4, "0,0,1,1", vocabulary::kTextureCoordinates},
        {"scale", kFloatProperty, 3, "1,1,1", vocabulary::kFactor},
        {"rotation", kRotationProperty, 3, "0,0,0", vocabulary::kDegrees},
        {"blend", kIntProperty, 1, "0", vocabulary::kQuadBlend},  // others draw nothing
    };
    using Effect::Effect;

    // A picture that cannot be loaded has said so; the quad is then drawn
    // in its colour alone.
    bool load() override;
    void render(const FrameContext& context) override;

private:
    PropertyHandle color_ = handle("color");
    PropertyHandle fileName_ = handle("filename");
    PropertyHandle destRect_ = handle("destrect");
    PropertyHandle uvCoord_ = handle("uvcoord");
    PropertyHandle scale_ = handle("scale");
    PropertyHandle rotation_ = handle("rotation");
    PropertyHandle blend_ = handle("blend");
    Ref<gpu::Texture> texture_;
};

}  // namespace kelmar
