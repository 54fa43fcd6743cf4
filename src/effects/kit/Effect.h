#pragma once
// The one way an effect is written. An effect is a class deriving from
// Effect<Itself> that gives
//
//   static constexpr const char* kName = "myeffect";          // the script's id
//   static constexpr PropertyDecl kProperties[] = {...};      // name, type, components, default,
//                                                              // meaning (Vocabulary.h)
//   struct Shared {...};                                       // optional: state all instances share
//
// and overrides what it needs of load(), frameUpdate() and render(). The
// kit's EffectKind<Itself> is the registered type: it makes instances,
// answers for the table, keeps the shared state and hands render() a checked
// context and the instance already cast. Instances read their properties
// through handles taken once with handle("name").

#include <span>
#include <string_view>
#include <type_traits>

#include "base/Random.h"
#include "base/Text.h"
#include "effects/kit/PropertyHandle.h"
#include "effects/kit/Vocabulary.h"
#include "timeline/EffectInstance.h"
#include "timeline/EffectType.h"
#include "timeline/Engine.h"

namespace kelmar {

namespace kit_detail {
struct NoSharedState {};
template <class E, class = void>
struct SharedStateOf {
    using type = NoSharedState;
};
template <class E>
struct SharedStateOf<E, std::void_t<typename E::Shared>> {
    using type = typename E::Shared;
};
}  // namespace kit_detail

// The registered type of effect E. What the effect calls process-wide lives
// here, one per registered type, so two engines (or two tests) never share it.
template <class E>
class EffectKind final : public EffectType {
public:
    using Shared = typename kit_detail::SharedStateOf<E>::type;

    explicit EffectKind(Engine& engine) : EffectType(engine) {}

    const char* name() const override { return E::kName; }
    Ref<EffectInstance> createInstance() override { return makeRef<E>(*this); }
    std::span<const PropertyDecl> declaredProperties() const override { return E::kProperties; }

    void render(const FrameContext* context, EffectInstance* instance) override {
        if (!context || !instance || &instance->effectType() != this) return;
        static_cast<E*>(instance)->render(*context);
    }

    Shared& shared() { return shared_; }

private:
    Shared shared_;
};

template <class E>
class Effect : public EffectInstance {
public:
    using Kind = EffectKind<E>;

    explicit Effect(Kind& kind) : EffectInstance(kind) {
        for (const PropertyDecl& decl : E::kProperties) properties().declare(decl);
    }

    // Draws the instance for the current frame (properties already at the
    // instance's local time). Only called after a successful load.
    virtual void render(const FrameContext& context) = 0;

protected:
    Kind& kind() const { return static_cast<Kind&>(effectType()); }
    Engine& engine() const { return effectType().engine(); }
    // Deduced, so that E is complete (and its Shared known) when it is needed.
    auto& shared() const { return kind().shared(); }
    Random& random() const { return engine().random(); }
    // Media and what is loaded from them (pictures, scenes, models), shared
    // with every other user of a name.
    AssetCache& assets() const { return engine().assets(); }
    // The picture `fileName` as a texture, or null: the texture manager has
    // said why on standard error.
    Ref<gpu::Texture> loadTexture(std::string_view fileName, const TextureLoadParams& params) const {
        TextureManager* textures = assets().textures();
        return textures ? textures->loadTexture(fileName, params) : nullptr;
    }

    // The declared property `name`, for the instance to keep (declaredProperty).
    PropertyHandle handle(std::string_view name) const { return declaredProperty(*this, name); }
};

// Registers effect E with the engine: the one line an effect adds.
template <class E>
void addEffect(Engine& engine) {
    engine.registerEffect(makeRef<EffectKind<E>>(engine));
}

}  // namespace kelmar
