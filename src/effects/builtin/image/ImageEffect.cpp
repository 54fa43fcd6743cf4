/*
 * Loads the effect's picture and draws it each frame as a quad from the current keyframed values.
 */
#include "effects/builtin/image/ImageEffect.h"

#include "gfx/TextureManager.h"
#include "platform/math/Angles.h"

namespace kelmar {

bool ImageEffect::load() {
    TextureManager* textures = assets().textures();
    // With no texture manager, texture_ stays null; load still succeeds, so render draws the quad
    // in its colour alone.
    texture_ = textures ? textures->loadTexture(fileName_.text(), TextureLoadParams::single())
                        : nullptr;
    return true;
}

void ImageEffect::render(const FrameContext&) {
    const std::int32_t blend = blend_.i();
    // Blend values outside 0 to Alpha draw nothing.
    if (blend < 0 || blend > static_cast<std::int32_t>(QuadBlend::Alpha)) return;
    // The rotation is keyed in degrees and goes to drawQuad in radians.
    engine().drawQuad(texture_.get(),
                      {.destination = {destRect_.f(0), destRect_.f(1), destRect_.f(2), destRect_.f(3)},
                       .textureWindow = {uvCoord_.f(0), uvCoord_.f(1), uvCoord_.f(2), uvCoord_.f(3)},
                       .rotation = rotation_.vec3() * kRadiansPerDegree,
                       .scale = scale_.vec3(),
                       .color = color_.colour(),
                       .blend = static_cast<QuadBlend>(blend)});
}

}  // namespace kelmar
