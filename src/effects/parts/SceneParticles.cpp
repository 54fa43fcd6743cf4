/*
 * Builds the material the scene effects' particle clouds draw their sprites with; each call makes
 * a new, unshared material.
 */
#include "effects/parts/SceneParticles.h"

#include <utility>

namespace kelmar {

Ref<Material> glowingSpriteMaterial(Ref<gpu::Texture> picture) {
    Ref<Material> material = makeRef<Material>();
    material->setBaseTexture(std::move(picture));
    material->setCullMode(gpu::cull::None);
    material->setBlendMode(BLEND_ADD_COLOUR);
    material->setSmooth(false);
    material->setSpecularOn(false);
    return material;
}

}  // namespace kelmar
