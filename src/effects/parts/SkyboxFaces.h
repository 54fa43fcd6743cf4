#pragma once
// The sky box the scene effects (playscene, terrainfx) name with six file
// properties, "skyboxleft" ... "skyboxback", and "skyboxmipmaps".

#include <array>
#include <cstdint>

#include "effects/kit/PropertyHandle.h"
#include "scene/Skybox.h"

namespace kelmar {

class Engine;

// Left, right, up, down, front, back.
using SkyboxFaces = std::array<PropertyHandle, 6>;

// The box of the six pictures named, with `extraLevels` mip levels when above
// 0; none when a face is not named or there is no texture manager.
Ref<Skybox> loadSkybox(Engine& engine, const SkyboxFaces& faces, std::int32_t extraLevels);

}  // namespace kelmar
