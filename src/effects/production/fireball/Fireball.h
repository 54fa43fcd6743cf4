#pragma once
// "fireball": the scene "media/fireball.lws" drawn through the feedback
// frame, each frame fresh under the enlarged, faded previous result, so the
// burning object streams a glowing trail. The scene's first mesh is turned
// by the effect ("speed" sets how fast) instead of by its keys.

#include "effects/kit/Effect.h"
#include "effects/parts/TurnedMesh.h"
#include "scene/Scene.h"

namespace kelmar {

class Fireball final : public Effect<Fireball> {
public:
    static constexpr const char* kName = "fireball";
    static constexpr const char* kSceneFile = "media/fireball.lws";
    static constexpr PropertyDecl kProperties[] = {{"speed", kFloatProperty, 1, "1", vocabulary::kFactor}};

    using Effect::Effect;

    bool load() override;
    void render(const FrameContext& context) override;
    // The first mesh's turn, which adds up from frame to frame.
    void settle(const FrameContext& context) override;
    void rewind() override { turned_.rewind(); }

    Scene* scene() const { return scene_.get(); }

private:
    PropertyHandle speed_ = handle("speed");
    Ref<Scene> scene_;
    Ref<SceneMesh> spun_;  // the first mesh, when the scene has one
    TurnedMesh turned_;    // the same, turned
};

}  // namespace kelmar
