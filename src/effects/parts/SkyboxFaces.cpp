/*
 * Loads a sky box from the six face file properties through the engine's texture manager.
 */
#include "effects/parts/SkyboxFaces.h"

#include "gfx/TextureManager.h"
#include "timeline/Engine.h"

namespace kelmar {

Ref<Skybox> loadSkybox(Engine& engine, const SkyboxFaces& faces, std::int32_t extraLevels) {
    TextureManager* textures = engine.assets().textures();
    // Without a texture manager there is nothing to load from, so no sky box.
    if (!textures) return nullptr;
    return Skybox::load(*textures,
                        {faces[0].text(), faces[1].text(), faces[2].text(), faces[3].text(), faces[4].text(),
                         faces[5].text()},
                        TextureLoadParams::withExtraLevels(extraLevels));
}

}  // namespace kelmar
