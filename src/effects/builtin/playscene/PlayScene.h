#pragma once
// "playscene": plays back a complete 3D scene made in a modelling program, a
// LightWave scene (.lws) or a 3D Studio file (.3ds), loaded with the script.
// It can surround the scene with a skybox and fog, and draws it every frame
// through the chosen camera at the scene time speed x local time + offset.
// LightWave 5 and 3D Studio scenes are keyed in frames: a speed of the frame
// rate plays them as made.

#include "effects/parts/SceneRenderStep.h"
#include "effects/parts/SceneSettings.h"
#include "effects/kit/Effect.h"
#include "scene/Scene.h"

namespace kelmar {

class PlayScene final : public Effect<PlayScene> {
public:
    static constexpr const char* kName = "playscene";
    static constexpr auto kProperties = kSceneFileProperties;
    using Effect::Effect;

    // Loads the scene, then its skybox, switches and fog. False only for a
    // LightWave scene that cannot be opened or has a version no loader reads;
    // no scene at all is not a failure, it draws nothing.
    bool load() override;
    // Takes the fog's colour and distances from the properties, so the
    // script can animate them (only when "usefog" made a fog at load).
    void frameUpdate(const FrameContext& context) override;
    // Draws the scene through camera "activecamera" at scene time
    // "speed" x local time + "offset".
    void render(const FrameContext& context) override;

    Scene* scene() const { return scene_.get(); }
    Skybox* skybox() const { return scene_ ? scene_->skybox() : nullptr; }

private:
    SceneSettings settings_{*this};
    SceneRenderStep step_{*this, SceneTimeMapping::ScaleThenOffset};

    Ref<Scene> scene_;
};

}  // namespace kelmar
