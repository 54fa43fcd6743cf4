#include "effects/parts/SkyboxFaces.h"

#include "gfx/TextureManager.h"
#include "gfx/Graphics.h"
#include "scene/AssetCache.h"
#include "timeline/EffectServices.h"

namespace kelmar {

Ref<Skybox> loadSkybox(EffectServices& services, const SkyboxFaces& faces, std::int32_t extraLevels) {
    return loadSkybox(services,
                      {faces[0].text(), faces[1].text(), faces[2].text(), faces[3].text(), faces[4].text(),
                       faces[5].text()},
                      TextureLoadParams::withExtraLevels(extraLevels));
}

Ref<Skybox> loadSkybox(EffectServices& services, const std::array<std::string_view, Skybox::kFaceCount>& names,
                       const TextureLoadParams& params) {
    TextureManager* textures = services.assets().textures();
    gpu::Device* device = services.graphics().device();
    if (!textures || !device) return nullptr;
    return Skybox::load(*device, *textures, names, params);
}

}  // namespace kelmar
