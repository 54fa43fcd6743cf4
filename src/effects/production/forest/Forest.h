#pragma once
// "forest": the 3D Studio scene "media/forest.3ds" lit by a point light and
// a light from above, under a fog that follows the script, in its sky box,
// with particles falling through it once the item has run two seconds. All
// instances draw one scene; the last one to go releases it.

#include <memory>

#include "effects/kit/Effect.h"
#include "effects/parts/SharedScene.h"
#include "effects/parts/SceneRenderStep.h"
#include "effects/parts/FogProperties.h"
#include "scene/Scene.h"

namespace kelmar {

class Forest final : public Effect<Forest> {
public:
    static constexpr const char* kName = "forest";
    static constexpr PropertyDecl kProperties[] = {
        {"speed", kFloatProperty, 1, "1", vocabulary::kFactor},    // time scale of the scene
        {"offset", kFloatProperty, 1, "0", vocabulary::kSeconds},  // added to the time before scaling
        {"fogmin", kFloatProperty, 1, "10", vocabulary::kSceneUnits},
        {"fogmax", kFloatProperty, 1, "50", vocabulary::kSceneUnits},
        {"fogcolor", kColourProperty, 4, "0,0,0,0", vocabulary::kUnitInterval},
        {"activecamera", kIntProperty, 1, "0", vocabulary::kIndex},
    };
    static constexpr const char* kSceneFile = "media/forest.3ds";
    static constexpr const char* kParticleFile = "media/forest_particle.jpg";
    // The particles stay out of sight until the item has run this long.
    static constexpr float kParticlesAfter = 2.0f;
    // Where the falling particles start from once shown.
    static constexpr Vec3 kParticlePlace{0.0f, 4.0f, 0.0f};

    using Shared = SharedSceneState;

    using Effect::Effect;

    bool load() override;
    void frameUpdate(const FrameContext& context) override;
    void render(const FrameContext& context) override;
    // The falling particles, which move with the frame step.
    void settle(const FrameContext& context) override;

    Scene* scene() const { return scene_.get(); }

private:
    Ref<Scene> buildScene() const;
    // Shows the particles, where they fall, once the item has run long
    // enough; they fall all the same.
    void placeParticles();

    FogProperties fog_{handle("fogcolor"), handle("fogmin"), handle("fogmax")};
    SceneRenderStep step_{*this, SceneTimeMapping::OffsetThenScale};
    std::shared_ptr<Scene> scene_;
};

}  // namespace kelmar
