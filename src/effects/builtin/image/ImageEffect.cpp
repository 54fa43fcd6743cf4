#include "effects/builtin/image/ImageEffect.h"

#include <numbers>

#include "gfx/TextureManager.h"

namespace kelmar {

namespace {
constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;
}

bool ImageEffect::load() {
    TextureManager* textures = engine().textureManager();
    texture_ = textures ? textures->loadTexture(engine().fileSystem(), fileName_.text(), TextureLoadParams(0xFFFFFFFF, 0, 0))
                        : nullptr;
    return true;
}

void ImageEffect::render(const FrameContext&) {
    using Draw = void (Graphics::*)(gpu::Texture*, float, float, float, float, float, float, float, float,
                                    const Vec3&, const Vec3&, const ColorF&);
    static constexpr Draw kByBlend[] = {&Graphics::drawQuad, &Graphics::drawQuadAdd, &Graphics::drawQuadDarken,
                                        &Graphics::drawQuadAlpha};
    const std::int32_t blend = blend_.i();
    if (blend < 0 || blend > 3) return;
    const Vec3 rotation = rotation_.vec3() * kDegrees;
    (engine().*kByBlend[blend])(texture_.get(), destRect_.f(0), destRect_.f(1), destRect_.f(2), destRect_.f(3),
                                uvCoord_.f(0), uvCoord_.f(1), uvCoord_.f(2), uvCoord_.f(3), rotation,
                                scale_.vec3(), color_.colour());
}

}  // namespace kelmar
