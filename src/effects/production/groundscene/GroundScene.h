#pragma once
// "groundscene": a scene file named by the script (a LightWave scene or a 3D
// Studio file) with an optional skybox and fog and the scene's switches from
// the properties. Its second mesh wobbles slightly, rolls back and forth
// about its z axis, and is drawn with a dark stencil outline.

#include <string>

#include "effects/parts/SceneSettings.h"
#include "effects/kit/Effect.h"
#include "effects/parts/MeshWobble.h"
#include "effects/parts/SceneRenderStep.h"
#include "scene/Scene.h"

namespace kelmar {

class GroundScene final : public Effect<GroundScene> {
public:
    static constexpr const char* kName = "groundscene";
    static constexpr auto kProperties = kSceneFileProperties;
    static constexpr WobbleShape kWobble{0.03f, 3.5f, true};
    // Which mesh of the scene wobbles.
    static constexpr std::size_t kWobbledMesh = 1;

    using Effect::Effect;

    // Loads the scene with its skybox, switches and fog. False, with one line
    // naming the file, when there is no scene: no file named, one that cannot
    // be read, a kind this effect does not read, or a LightWave scene of
    // version 2. A scene with a single mesh is drawn as it is, said in one line.
    bool load() override;
    // The fog from the properties (when "usefog" made one), then the
    // second mesh's wobble and roll at the local time.
    void frameUpdate(const FrameContext& context) override;
    void render(const FrameContext& context) override;

    Scene* scene() const { return scene_.get(); }
    SceneMesh* wobbledMesh() const { return wobble_.mesh(); }

    // The roll of the wobbled mesh at local time t as the quaternion x, y,
    // z, w of a turn about z by 40 sin(0.025 t) radians.
    static Vec4 rollAt(float t);

private:
    Ref<Scene> loadScene(const std::string& fileName) const;

    SceneSettings settings_{*this};
    SceneRenderStep renderStep_{*this, SceneTimeMapping::ScaleThenOffset};

    Ref<Scene> scene_;
    MeshWobble wobble_{kWobble};
};

}  // namespace kelmar
