#pragma once
// The 3D Studio scene "media/sphere.3ds" as the two sphere effects play it:
// drawn without lighting, depth or culling under a fog, its first material's
// blending and its first mesh's colour following the script.

#include <array>

#include "effects/kit/PropertyHandle.h"
#include "effects/kit/Vocabulary.h"
#include "effects/parts/FogProperties.h"
#include "scene/Scene.h"
#include "scene/AssetCache.h"
#include "timeline/EffectInstance.h"

namespace kelmar {

// The properties both sphere effects declare, in their order.
inline constexpr std::array<PropertyDecl, 7> kSphereSceneProperties{{
    {"speed", kFloatProperty, 1, "1", vocabulary::kFactor},     // time scale of the scene
    {"offset", kFloatProperty, 1, "0", vocabulary::kSeconds},   // added to the time before scaling
    {"blend", kIntProperty, 1, "0", vocabulary::kMaterialBlend},  // of the first material
    {"color", kColourProperty, 4, "1,1,1,0.5", vocabulary::kUnitInterval},  // first mesh's, while blending
    {"fogmin", kFloatProperty, 1, "150", vocabulary::kSceneUnits},
    {"fogmax", kFloatProperty, 1, "200", vocabulary::kSceneUnits},
    {"fogcolor", kColourProperty, 4, "1,1,1,0.5", vocabulary::kUnitInterval},
}};

class SphereScene {
public:
    static constexpr const char* kFile = "media/sphere.3ds";

    // Loads and builds the scene with its fog; none (and one line naming the
    // file) when it cannot be read. A scene without a material or mesh to
    // blend is kept and drawn as it is, said in one line.
    static Ref<Scene> load(AssetCache& assets);

    // Handles on the instance's properties of kSphereSceneProperties.
    explicit SphereScene(const EffectInstance& instance);

    // Blend mode, mesh colour and fog from the properties.
    void update(Scene& scene) const;
    // The scene's time for the instance's local time t: (offset + t) x speed.
    float sceneTime(float t) const { return (offset_.f() + t) * speed_.f(); }
    void render(Scene& scene, const FrameContext& context) const;

private:
    PropertyHandle speed_, offset_, blend_, colour_;
    FogProperties fog_;
};

}  // namespace kelmar
