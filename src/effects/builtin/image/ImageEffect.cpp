#include "effects/builtin/image/ImageEffect.h"

#include <numbers>
#include <string>

#include "effects/builtin/ColourProperty.h"
#include "gfx/TextureManager.h"
#include "timeline/EffectInstance.h"
#include "timeline/Engine.h"

namespace kelmar {

namespace {

constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;

class ImageInstance : public EffectInstance {
public:
    explicit ImageInstance(EffectType& type) : EffectInstance(type) {
        properties().declare("color", PROP_FLOAT | PROP_COLOR, 4, "0,0,0,0");
        properties().declare("filename", PROP_TEXT | PROP_FILE, 1, "");
        properties().declare("destrect", PROP_FLOAT, 4, "0,0,640,480");
        properties().declare("uvcoord", PROP_FLOAT, 4, "0,0,1,1");
        properties().declare("scale", PROP_FLOAT, 3, "1,1,1");
        properties().declare("rotation", PROP_FLOAT | PROP_ROTATION, 3, "0,0,0");
        properties().declare("blend", PROP_INT, 1, "0");
    }

    bool load() override {
        Engine& engine = effectType().engine();
        if (!engine.textureManager()) return false;
        const std::string name(properties().getText("filename"));
        texture = engine.textureManager()->loadTexture(engine.fileSystem(), name,
                                                       TextureLoadParams(0xFFFFFFFF, 0, 0));
        return texture != nullptr;
    }

    Ref<gpu::Texture> texture;
};

class ImageType : public EffectType {
public:
    using EffectType::EffectType;
    const char* name() const override { return "image"; }
    Ref<EffectInstance> createInstance() override { return makeRef<ImageInstance>(*this); }

    void render(const FrameContext* context, EffectInstance* instance) override {
        if (!context || !instance) return;
        auto& image = static_cast<ImageInstance&>(*instance);
        const PropertySet& p = image.properties();
        auto get = [&p](const char* name, std::uint32_t i) { return p.getFloat(name, i); };

        const Vec3 rotation{get("rotation", 0) * kDegrees, get("rotation", 1) * kDegrees,
                            get("rotation", 2) * kDegrees};
        const Vec3 scale{get("scale", 0), get("scale", 1), get("scale", 2)};
        const ColorF color = colourProperty(p, "color");
        using Draw = void (Graphics::*)(gpu::Texture*, float, float, float, float, float, float, float, float,
                                        const Vec3&, const Vec3&, const ColorF&);
        static constexpr Draw kByBlend[] = {&Graphics::drawQuad, &Graphics::drawQuadAdd, &Graphics::drawQuadDarken,
                                            &Graphics::drawQuadAlpha};
        const std::int32_t blend = p.getInt("blend");
        if (blend < 0 || blend > 3) return;
        (engine().*kByBlend[blend])(image.texture.get(), get("destrect", 0), get("destrect", 1), get("destrect", 2),
                                    get("destrect", 3), get("uvcoord", 0), get("uvcoord", 1), get("uvcoord", 2),
                                    get("uvcoord", 3), rotation, scale, color);
    }
};

}  // namespace

Ref<EffectType> createImageType(Engine& engine) {
    return makeRef<ImageType>(engine);
}

}  // namespace kelmar
