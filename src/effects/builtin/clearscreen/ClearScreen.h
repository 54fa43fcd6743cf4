#pragma once
// "clearscreen": clears the target (and on request depth and stencil) to a
// keyframed colour wherever it stands in the frame's layer order.

#include "effects/kit/Effect.h"
#include "platform/gpu/GpuTypes.h"

namespace kelmar {

class ClearScreen final : public Effect<ClearScreen> {
public:
    static constexpr const char* kName = "clearscreen";
    static constexpr NamedValue kClearChoices[] = {
        {gpu::clearflag::Target, "picture"}, {gpu::clearflag::ZBuffer, "depth"}, {gpu::clearflag::Stencil, "stencil"}};
    static constexpr PropertyDecl kProperties[] = {
        {"color", kColourProperty, 4, "0,0,0,0", vocabulary::kUnitInterval},
        {"clearop", kIntProperty, 1, "1", {.choices = kClearChoices, .flags = true}},
    };
    using Effect::Effect;

    void render(const FrameContext&) override {
        engine().clear(color_.colour(), 1.0f, 0, static_cast<std::uint32_t>(clearOp_.i()));
    }

private:
    PropertyHandle color_ = handle("color");
    PropertyHandle clearOp_ = handle("clearop");
};

}  // namespace kelmar
