#pragma once
// "lightray": two long, thin, open tubes seen through the effect's own
// camera, added to the picture without depth. The texture is projected along
// the tubes' axis, so they look like bundles of light streaks; the
// projection centre drifts and the tubes turn slowly, each on its own phase.

#include <array>

#include "effects/kit/Effect.h"
#include "effects/production/lightray/LightRayTube.h"
#include "scene/Material.h"
#include "scene/SceneCamera.h"

namespace kelmar {

class LightRay final : public Effect<LightRay> {
public:
    static constexpr const char* kName = "lightray";
    static constexpr PropertyDecl kProperties[] = {
        {"color", kColourProperty, 4, "1,1,1,1", vocabulary::kUnitInterval},
        {"texture", kFileProperty, 1, ""},
        {"cameraposition", kFloatProperty, 3, "0,0,-100", vocabulary::kSceneUnits},
        {"camerarotation", kRotationProperty, 3, "0,0,0", vocabulary::kRadians},  // about x, y, z
        {"fieldofview", kFloatProperty, 1, "60", vocabulary::kFieldOfView},
        {"radius", kFloatProperty, 1, "0.1", vocabulary::kSceneUnits},
        {"segments", kFloatProperty, 1, "32", {.unit = "facets", .low = 0.0f, .high = kMostTubeFacets}},  // around
        {"length", kFloatProperty, 1, "16", vocabulary::kSceneUnits},  // half the tube's length
        {"texturetile", kFloatProperty, 1, "2", vocabulary::kFactor},
        {"speed", kFloatProperty, 1, "1", vocabulary::kFactor},
        {"offset", kFloatProperty, 1, "0", vocabulary::kSeconds},  // added before the speed
    };
    // Facets drawn per call.
    static constexpr std::size_t kFacetsPerDraw = 100;

    using Effect::Effect;

    // False when "texture" is empty or cannot be loaded.
    bool load() override;
    void render(const FrameContext& context) override;

private:
    void drawTube(float phase, const TubeShape& shape);

    PropertyHandle color_ = handle("color");
    PropertyHandle texture_ = handle("texture");
    PropertyHandle cameraPosition_ = handle("cameraposition");
    PropertyHandle cameraRotation_ = handle("camerarotation");
    PropertyHandle fieldOfView_ = handle("fieldofview");
    PropertyHandle radius_ = handle("radius");
    PropertyHandle segments_ = handle("segments");
    PropertyHandle length_ = handle("length");
    PropertyHandle textureTile_ = handle("texturetile");
    PropertyHandle speed_ = handle("speed");
    PropertyHandle offset_ = handle("offset");

    Ref<Material> material_;
    Ref<SceneCamera> camera_;
    std::array<MeshVertex, kFacetsPerDraw * 6> scratch_{};
};

}  // namespace kelmar
