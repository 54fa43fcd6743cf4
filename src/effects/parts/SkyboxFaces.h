#pragma once
// The sky box the scene effects (playscene, terrainfx) name with six file
// properties, "skyboxleft" ... "skyboxback", and "skyboxmipmaps".

#include <array>
#include <cstdint>

#include "effects/kit/PropertyHandle.h"
#include "scene/Skybox.h"

namespace kelmar {

class EffectServices;

// Left, right, up, down, front, back.
using SkyboxFaces = std::array<PropertyHandle, 6>;

// The box of the six pictures named, with `extraLevels` mip levels when above
// 0; none when a face is not named or there is no display.
Ref<Skybox> loadSkybox(EffectServices& services, const SkyboxFaces& faces, std::int32_t extraLevels);
// The same for six fixed names in Skybox::Face order.
Ref<Skybox> loadSkybox(EffectServices& services, const std::array<std::string_view, Skybox::kFaceCount>& names,
                       const TextureLoadParams& params);

}  // namespace kelmar
