#pragma once
// What the scene-file effects (playscene, groundscene) let the script set on
// the scene they play: one table of properties, in the order the script
// knows them, and the sky box, switches and fog it asks for.

#include <array>
#include <string_view>

#include "effects/parts/SkyboxFaces.h"
#include "effects/kit/PropertyHandle.h"
#include "effects/kit/Vocabulary.h"
#include "effects/parts/FogProperties.h"
#include "gfx/TextureManager.h"
#include "scene/Scene.h"
#include "timeline/EffectInstance.h"

namespace kelmar {

class Engine;

inline constexpr std::array<PropertyDecl, 19> kSceneFileProperties{{
    {"filename", kFileProperty, 1, ""},
    {"speed", kFloatProperty, 1, "1", vocabulary::kFactor},  // scene time = speed x local time + offset
    {"mipmaps", kIntProperty, 1, "0", vocabulary::kMipmapLevels},
    {"activecamera", kIntProperty, 1, "0", vocabulary::kIndex},
    {"offset", kFloatProperty, 1, "0", vocabulary::kSeconds},
    {"usezbuffer", kIntProperty, 1, "1", vocabulary::kSwitch},
    {"uselighting", kIntProperty, 1, "0", vocabulary::kSwitch},
    {"usefrustum", kIntProperty, 1, "1", vocabulary::kSwitch},
    {"skyboxmipmaps", kIntProperty, 1, "0", vocabulary::kMipmapLevels},
    {"skyboxleft", kFileProperty, 1, ""},
    {"skyboxright", kFileProperty, 1, ""},
    {"skyboxup", kFileProperty, 1, ""},
    {"skyboxdown", kFileProperty, 1, ""},
    {"skyboxfront", kFileProperty, 1, ""},
    {"skyboxback", kFileProperty, 1, ""},
    {"usefog", kIntProperty, 1, "0", vocabulary::kSwitch},
    {"fogcolor", kColourProperty, 4, "0,0,0,0", vocabulary::kUnitInterval},
    {"fogmin", kFloatProperty, 1, "0", vocabulary::kSceneUnits},
    {"fogmax", kFloatProperty, 1, "256", vocabulary::kSceneUnits},
}};

class SceneSettings {
public:
    // Handles on the instance's properties of kSceneFileProperties.
    explicit SceneSettings(const EffectInstance& instance);

    std::string_view fileName() const { return fileName_.text(); }
    // How the scene's own pictures load: "mipmaps" extra levels.
    TextureLoadParams textureParams() const { return TextureLoadParams::withExtraLevels(mipmaps_.i()); }

    // The sky box when all six faces are named, the depth, lighting and
    // culling switches, and with "usefog" a fog of the properties' values.
    void apply(Engine& engine, Scene& scene) const;
    // The fog's colour and range anew from the properties (which the script
    // may animate), when "usefog" gave the scene one.
    void updateFog(Scene& scene) const;

private:
    PropertyHandle fileName_, mipmaps_, useZBuffer_, useLighting_, useFrustum_, skyboxMipmaps_;
    SkyboxFaces skyboxFaces_;  // in the order of the skybox's faces
    PropertyHandle useFog_;
    FogProperties fog_;
};

}  // namespace kelmar
