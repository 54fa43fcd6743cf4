#pragma once
// "sphere": the 3D Studio scene "media/sphere.3ds" under a fog whose colour
// and range follow the script, its first material optionally blended with
// the first mesh in a colour of the script's. All instances draw one scene;
// the last one to go releases it.

#include <memory>

#include "effects/kit/Effect.h"
#include "effects/parts/SharedScene.h"
#include "effects/parts/SphereScene.h"

namespace kelmar {

class Sphere final : public Effect<Sphere> {
public:
    static constexpr const char* kName = "sphere";
    static constexpr auto kProperties = kSphereSceneProperties;

    using Shared = SharedSceneState;

    using Effect::Effect;

    bool load() override;
    void frameUpdate(const FrameContext& context) override;
    void render(const FrameContext& context) override;

    Scene* scene() const { return scene_.get(); }

private:
    SphereScene look_{*this};
    std::shared_ptr<Scene> scene_;
};

}  // namespace kelmar
