#pragma once
// "electricbolt": the end ball's LightWave scene with ten crackling lightning
// bolts leaving its centre in random directions. The scene's first two
// meshes are spun by the effect instead of their keyframes; everything is
// drawn added to the picture, without depth and without lighting.

#include <array>

#include "effects/kit/Effect.h"
#include "effects/parts/TurnedMesh.h"
#include "platform/gpu/Texture.h"
#include "scene/Scene.h"

namespace kelmar {

class ElectricBolt final : public Effect<ElectricBolt> {
public:
    static constexpr const char* kName = "electricbolt";
    static constexpr PropertyDecl kProperties[] = {
        {"numbolts", kIntProperty, 1, "13"},  // kept for scripts that set it; there are always ten
    };
    static constexpr const char* kSceneFile = "media/end_ball.lws";
    static constexpr const char* kParticleFile = "media/end_particle.jpg";
    static constexpr int kBoltCount = 10;

    using Effect::Effect;

    // The scene, the bolts' sprite and the bolts. False when the scene or
    // the sprite cannot be loaded (the loaders name the file).
    bool load() override;
    // Spins the first two meshes.
    void frameUpdate(const FrameContext& context) override;
    // The scene at the local time; animating it makes the bolts crackle.
    void render(const FrameContext& context) override;
    // The spin, which adds up from frame to frame, and the bolts' crackle.
    void settle(const FrameContext& context) override;
    void rewind() override;

    Scene* scene() const { return scene_.get(); }

private:
    void addBolts(Scene& scene, const Ref<Material>& material);
    void spin(float seconds);

    Ref<Scene> scene_;
    std::array<TurnedMesh, 2> spun_;  // the first two meshes
};

}  // namespace kelmar
