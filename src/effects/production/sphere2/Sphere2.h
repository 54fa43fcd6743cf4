#pragma once
// "sphere2": the sphere scene of its own (not shared), and over it the
// swirl of eight spiral tubes, environment-mapped with a picture of the
// script's, added to the picture and fogged away within a short range.

#include <array>

#include "effects/kit/Effect.h"
#include "effects/parts/SphereScene.h"
#include "effects/production/sphere2/Swirl.h"
#include "scene/Material.h"

namespace kelmar {

class Sphere2 final : public Effect<Sphere2> {
public:
    static constexpr const char* kName = "sphere2";
    static constexpr auto kProperties = [] {
        std::array<PropertyDecl, kSphereSceneProperties.size() + 2> all{};
        all[0] = {"swirltexture", kFileProperty, 1, ""};
        for (std::size_t i = 0; i < kSphereSceneProperties.size(); ++i) all[i + 1] = kSphereSceneProperties[i];
        all.back() = {"swirlpos", kFloatProperty, 3, "0,0,0", vocabulary::kSceneUnits};  // where the swirl's centre is
        return all;
    }();

    using Effect::Effect;

    bool load() override;
    void frameUpdate(const FrameContext& context) override;
    void render(const FrameContext& context) override;

    Scene* scene() const { return scene_.get(); }

private:
    void drawSwirl(float sceneTime);

    SphereScene look_{*this};
    PropertyHandle swirlTexture_ = handle("swirltexture");
    PropertyHandle swirlPosition_ = handle("swirlpos");
    Ref<Scene> scene_;
    Ref<Material> swirlMaterial_;
    Swirl swirl_;
};

}  // namespace kelmar
