#include "effects/production/intrologo/IntroLogo.h"

#include <cmath>

namespace kelmar {

namespace {

constexpr float kFlareSide = 128.0f;

}  // namespace

FlarePath flarePathAt(float p) {
    const float wave = std::sin(p) + 2.0f;
    return {(std::sin(p) + 1.0f) * 200.0f, std::sin(0.7f * p) * 50.0f + std::cos(1.2f * p) * 150.0f + 200.0f,
            wave * 0.06f, wave, std::sin(0.1f * p) * 20.0f};
}

bool IntroLogo::load() {
    logo_ = nullptr;
    flare_ = nullptr;
    const TextureLoadParams params = TextureLoadParams::single();
    Ref<gpu::Texture> logo = loadTexture(kLogoFile, params);
    Ref<gpu::Texture> flare = loadTexture(kFlareFile, params);
    if (!logo || !flare) return false;
    logo_ = logo;
    flare_ = flare;
    return true;
}

void IntroLogo::render(const FrameContext& context) {
    if (!logo_) return;  // never loaded
    Graphics& graphics = engine();
    gpu::Device* device = graphics.device();
    if (!device) return;
    if (!shared().stencilCleared) graphics.clear(ColorF{0.0f, 0.0f, 0.0f, 1.0f}, 1.0f, 0, gpu::clearflag::Stencil);
    shared().stencilCleared = true;

    using gpu::RenderState;
    graphics.pushState();
    // The logo where the stencil is marked (1 <= its value); drawn before
    // this frame's marks, so the very first frame shows none of it.
    device->setRenderState(RenderState::StencilEnable, 1);
    device->setRenderState(RenderState::StencilFunc, gpu::cmp::LessEqual);
    device->setRenderState(RenderState::StencilRef, 1);
    device->setRenderState(RenderState::StencilPass, gpu::stencilop::Keep);
    device->setRenderState(RenderState::StencilFail, gpu::stencilop::Keep);
    device->setRenderState(RenderState::StencilZFail, gpu::stencilop::Keep);
    graphics.drawQuad(logo_.get(), {.destination = {0, 97, 640, 383}});

    // The small flare marks every pixel it covers.
    const FlarePath path = flarePathAt(context.time);
    device->setRenderState(RenderState::StencilFunc, gpu::cmp::Always);
    device->setRenderState(RenderState::StencilPass, gpu::stencilop::Replace);
    const float mark = path.markScale;
    ScreenQuad flare{.destination = {path.x, path.y, path.x + kFlareSide, path.y + kFlareSide},
                     .scale = {mark, mark, mark},
                     .blend = QuadBlend::Add};
    graphics.drawQuad(flare_.get(), flare);
    device->setRenderState(RenderState::StencilEnable, 0);

    const float glow = path.glowScale;
    flare.rotation = {0.0f, 0.0f, path.glowAngle};
    flare.scale = {glow, glow, glow};
    graphics.drawQuad(flare_.get(), flare);
    graphics.popState();
}

}  // namespace kelmar
