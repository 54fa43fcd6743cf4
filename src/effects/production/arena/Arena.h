#pragma once
// "arena": the LightWave scene "media/arena.lws" in its sky box, with a ring
// of rising particles and three walking monks from "media/monk.x": one
// where the null "monk01" is, one where "monk02" is and far ahead in its
// walk, one at the centre in its first pose. The fog is the script's. All
// instances draw one arena; the last one to go releases it.

#include <memory>

#include "effects/kit/Effect.h"
#include "effects/kit/SharedByInstances.h"
#include "effects/parts/SceneRenderStep.h"
#include "effects/parts/FogProperties.h"
#include "scene/SkinnedModel.h"
#include "scene/Scene.h"

namespace kelmar {

// The scene and what its monks are drawn with, shared by all arena instances.
struct ArenaStage {
    Ref<Scene> scene;
    // The model as loaded (empty when it had no file); none: no monks are drawn.
    Ref<SkinnedModel> monk;
    Ref<SceneObject> monkNulls[2];     // "monk01", "monk02"; none when the scene lacks one

    // The three monks, drawn in pass 0 from the helper null's callback.
    void drawMonks(FrameContext& ctx);
};

class Arena final : public Effect<Arena> {
public:
    static constexpr const char* kName = "arena";
    static constexpr PropertyDecl kProperties[] = {
        {"speed", kFloatProperty, 1, "1", vocabulary::kFactor},  // time scale of the scene
        {"usefog", kIntProperty, 1, "0", vocabulary::kSwitch},
        {"fogcolor", kColourProperty, 4, "0,0,0,0", vocabulary::kUnitInterval},
        {"fogmin", kFloatProperty, 1, "0", vocabulary::kSceneUnits},
        {"fogmax", kFloatProperty, 1, "256", vocabulary::kSceneUnits},
        {"activecamera", kIntProperty, 1, "0", vocabulary::kIndex},
        {"offset", kFloatProperty, 1, "0", vocabulary::kSeconds},  // added after scaling
    };
    static constexpr const char* kSceneFile = "media/arena.lws";
    static constexpr const char* kMonkFile = "media/monk.x";
    static constexpr const char* kParticleFile = "media/forest_particle.jpg";
    static constexpr const char* kMonkNullNames[2] = {"monk01", "monk02"};
    // How far ahead in its walk the second monk is, seconds of scene time.
    static constexpr float kSecondMonkAhead = 39999.0f;
    // Walk keys per second of scene time.
    static constexpr float kMonkSpeed = 30.0f;

    struct Shared {
        SharedByInstances<ArenaStage> stage;
    };

    using Effect::Effect;

    // The first instance builds the arena. Without a monk file the arena is
    // drawn without monks; a monk file that cannot be read fails that load,
    // yet the arena stays, drawn without monks by the instances that find
    // it later.
    bool load() override;
    void frameUpdate(const FrameContext& context) override;
    void render(const FrameContext& context) override;
    // The ring particles, which move with the frame step.
    void settle(const FrameContext& context) override;

    ArenaStage* stage() const { return stage_.get(); }

private:
    std::shared_ptr<ArenaStage> buildStage() const;

    PropertyHandle useFog_ = handle("usefog");
    FogProperties fog_{handle("fogcolor"), handle("fogmin"), handle("fogmax")};
    SceneRenderStep step_{*this, SceneTimeMapping::ScaleThenOffset};
    std::shared_ptr<ArenaStage> stage_;
};

}  // namespace kelmar
