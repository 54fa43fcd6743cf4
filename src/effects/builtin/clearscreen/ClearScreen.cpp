/*
 * Defines an EffectType named clearscreen whose instances carry a colour and a clear-operation
 * value. render reads both from the instance and clears through the engine with depth 1.0 and
 * stencil 0.
 */
#include "effects/builtin/clearscreen/ClearScreen.h"

#include "effects/builtin/ColourProperty.h"
#include "timeline/EffectInstance.h"
#include "timeline/Engine.h"

namespace kelmar {

namespace {

class ClearScreenInstance : public EffectInstance {
public:
    explicit ClearScreenInstance(EffectType& type) : EffectInstance(type) {
        properties().declare("color", PROP_FLOAT | PROP_COLOR, 4, "0,0,0,0");
        properties().declare("clearop", PROP_INT, 1, "1");
    }
};

class ClearScreenType : public EffectType {
public:
    using EffectType::EffectType;
    const char* name() const override { return "clearscreen"; }
    Ref<EffectInstance> createInstance() override { return makeRef<ClearScreenInstance>(*this); }

    void render(const FrameContext* context, EffectInstance* instance) override {
        // If either pointer is null, nothing is cleared.
        if (!context || !instance) return;
        Graphics* graphics = &engine();
        const PropertySet& p = instance->properties();
        // clearop is passed on as the unsigned flag word that selects which buffers are cleared.
        graphics->clear(colourProperty(p, "color"), 1.0f, 0, static_cast<std::uint32_t>(p.getInt("clearop")));
    }
};

}  // namespace

Ref<EffectType> createClearScreenType(Engine& engine) {
    return makeRef<ClearScreenType>(engine);
}

}  // namespace kelmar
