#pragma once
// "terrainfx": a landscape. A height field built from a greyscale picture
// (brightness times "maxheight", grid points "stride" apart), the ground
// texture repeating "tile" times across it, an optional reflection map,
// lit by one directional light, optionally fogged and surrounded by a sky
// box, seen through a camera whose position, rotation (degrees) and field
// of view are keyframed. The effect builds a scene of its own at load; only
// the camera, the terrain's scale and the fog follow the properties after
// that.

#include "effects/parts/SkyboxFaces.h"
#include "effects/parts/FogProperties.h"
#include "effects/kit/Effect.h"
#include "scene/Scene.h"
#include "scene/Terrain.h"

namespace kelmar {

class TerrainFx final : public Effect<TerrainFx> {
public:
    static constexpr const char* kName = "terrainfx";
    static constexpr PropertyDecl kProperties[] = {
        {"heightmap", kFileProperty, 1, ""},
        {"texturemap", kFileProperty, 1, ""},
        {"reflectionmap", kFileProperty, 1, ""},
        {"fieldofview", kFloatProperty, 1, "55", vocabulary::kFieldOfView},
        {"cameraposition", kFloatProperty, 3, "0,10,0", vocabulary::kSceneUnits},
        {"camerarotation", kRotationProperty, 3, "0,45,0", vocabulary::kDegrees},
        {"scale", kFloatProperty, 3, "1,1,1", vocabulary::kFactor},
        {"stride", kFloatProperty, 1, "16", vocabulary::kSceneUnits},    // between neighbouring grid points
        {"tile", kFloatProperty, 1, "4", vocabulary::kFactor},           // ground texture repeats across the field
        {"maxheight", kFloatProperty, 1, "0.8", vocabulary::kSceneUnits},  // the height of white
        {"fogcolor", kColourProperty, 4, "0,0,0,0", vocabulary::kUnitInterval},
        {"fogmindist", kFloatProperty, 1, "1", vocabulary::kSceneUnits},
        {"fogmaxdist", kFloatProperty, 1, "256", vocabulary::kSceneUnits},
        {"usefog", kIntProperty, 1, "0", vocabulary::kSwitch},
        {"skyboxmipmaps", kIntProperty, 1, "0", vocabulary::kMipmapLevels},
        {"skyboxleft", kFileProperty, 1, ""},
        {"skyboxright", kFileProperty, 1, ""},
        {"skyboxup", kFileProperty, 1, ""},
        {"skyboxdown", kFileProperty, 1, ""},
        {"skyboxfront", kFileProperty, 1, ""},
        {"skyboxback", kFileProperty, 1, ""},
    };
    using Effect::Effect;

    // Builds the scene: light, camera, terrain, fog, sky box. False when a
    // height map is named but cannot be used (said in one line); without
    // one the scene has no ground.
    bool load() override;
    // Camera, terrain scale and fog from the properties.
    void frameUpdate(const FrameContext& context) override;
    void render(const FrameContext& context) override;

    Scene* scene() const { return scene_.get(); }
    Terrain* terrain() const { return terrain_.get(); }

private:
    void placeCamera();

    PropertyHandle heightmap_ = handle("heightmap");
    PropertyHandle textureMap_ = handle("texturemap");
    PropertyHandle reflectionMap_ = handle("reflectionmap");
    PropertyHandle fieldOfView_ = handle("fieldofview");
    PropertyHandle cameraPosition_ = handle("cameraposition");
    PropertyHandle cameraRotation_ = handle("camerarotation");
    PropertyHandle scale_ = handle("scale");
    PropertyHandle stride_ = handle("stride");
    PropertyHandle tile_ = handle("tile");
    PropertyHandle maxHeight_ = handle("maxheight");
    FogProperties fog_{handle("fogcolor"), handle("fogmindist"), handle("fogmaxdist")};
    PropertyHandle useFog_ = handle("usefog");
    PropertyHandle skyboxMipmaps_ = handle("skyboxmipmaps");
    // In the order of the sky box's faces.
    SkyboxFaces skyboxFaces_ = {handle("skyboxleft"), handle("skyboxright"), handle("skyboxup"),
                                                  handle("skyboxdown"), handle("skyboxfront"), handle("skyboxback")};

    Ref<Scene> scene_;
    Ref<SceneCamera> camera_;
    Ref<Terrain> terrain_;
};

}  // namespace kelmar
