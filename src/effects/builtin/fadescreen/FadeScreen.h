#pragma once
// "fadescreen": blends a keyframed colour over the whole screen by its
// alpha, for fades to and from a colour.

#include "effects/kit/Effect.h"

namespace kelmar {

class FadeScreen final : public Effect<FadeScreen> {
public:
    static constexpr const char* kName = "fadescreen";
    static constexpr PropertyDecl kProperties[] = {{"color", kColourProperty, 4, "0,0,0,0", vocabulary::kUnitInterval}};
    using Effect::Effect;

    void render(const FrameContext& context) override;

private:
    PropertyHandle color_ = handle("color");
};

}  // namespace kelmar
