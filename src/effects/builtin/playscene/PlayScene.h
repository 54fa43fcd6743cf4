#pragma once
// "playscene": plays back a complete 3D scene made in a modelling program, a
// LightWave scene (.lws) or a 3D Studio file (.3ds), loaded with the script.
// It can surround the scene with a skybox and fog, and draws it every frame
// through the chosen camera at the scene time speed x local time + offset.
// LightWave 5 and 3D Studio scenes are keyed in frames: a speed of the frame
// rate plays them as made.

#include <array>
#include <string_view>

#include "gfx/TextureManager.h"
#include "scene/Scene.h"
#include "timeline/EffectInstance.h"
#include "timeline/EffectType.h"

namespace kelmar {

class PlaySceneInstance final : public EffectInstance {
public:
    explicit PlaySceneInstance(EffectType& type);

    // Loads the scene, then its skybox, switches and fog. False only for a
    // LightWave scene that cannot be opened or has a version no loader reads;
    // no scene at all is not a failure, it draws nothing.
    bool load() override;
    // Takes the fog's colour and distances from the properties, so the
    // script can animate them (only when "usefog" made a fog at load).
    void frameUpdate(const FrameContext& context) override;

    Scene* scene() const { return scene_.get(); }
    Skybox* skybox() const { return skybox_.get(); }
    // Left, right, up, down, front, back.
    gpu::Texture* skyboxTexture(std::size_t face) const { return skyboxTextures_[face].get(); }

private:
    bool loadScene(std::string_view fileName, const TextureLoadParams& params);
    bool loadLightWaveScene(const std::string& fileName, const TextureLoadParams& params);
    void loadSkybox();
    void setFogFromProperties(Fog& fog) const;

    Ref<Scene> scene_;
    std::array<Ref<gpu::Texture>, 6> skyboxTextures_;
    Ref<Skybox> skybox_;
};

class PlaySceneEffect final : public EffectType {
public:
    explicit PlaySceneEffect(Engine& engine) : EffectType(engine) {}

    const char* name() const override { return "playscene"; }
    Ref<EffectInstance> createInstance() override;
    // Draws the instance's scene through camera "activecamera" at scene time
    // "speed" x local time + "offset".
    void render(const FrameContext* context, EffectInstance* instance) override;
};

}  // namespace kelmar
