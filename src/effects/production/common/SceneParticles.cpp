/*
 * Builds an additive, unculled, flat, non-specular material around a picture, for glowing particle
 * sprites.
 */
#include "effects/production/common/SceneParticles.h"

namespace kelmar {

Ref<Material> glowingSpriteMaterial(gpu::Texture* picture) {
    Ref<Material> material = makeRef<Material>();
    material->setBaseTexture(picture);
    material->setCullMode(gpu::cull::None);
    material->setBlendMode(BLEND_ADD_COLOUR);
    material->setSmooth(false);
    material->setSpecularOn(false);
    return material;
}

}  // namespace kelmar
