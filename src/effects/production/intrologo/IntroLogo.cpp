/*
 * Reveals a logo through the stencil buffer. Each frame first draws the logo where earlier frames
 * left marks, then marks the stencil under a small flare at its path position, then adds a large
 * rotating flare on top. Settle makes only the marks, with colour writes off, so time that is
 * skipped still uncovers the logo. A shared flag clears the stencil once across instances, and
 * rewind lowers it again.
 */
#include "effects/production/intrologo/IntroLogo.h"

#include <cmath>

namespace kelmar {

namespace {

constexpr float kFlareSide = 128.0f;

}  // namespace

FlarePath flarePathAt(float p) {
    // wave lies between 1 and 3, so the marking copy scales from 0.06 to 0.18 and the glow from 1
    // to 3; x runs from 0 to 400.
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
    Graphics& graphics = this->graphics();
    gpu::Device* device = graphics.device();
    if (!device) return;
    // Cleared before any drawing, so the first frame's stencil test sees zeros.
    clearStencilOnce(graphics);

    using gpu::RenderState;
    graphics.pushState();
    // The logo where the stencil is marked (1 <= its value); drawn before
    // this frame's marks, so the very first frame shows none of it.
    device->setRenderState(RenderState::StencilEnable, 1);
    device->setRenderState(RenderState::StencilFunc, gpu::cmp::LessEqual);
    device->setRenderState(RenderState::StencilRef, 1);
    // Keep on every outcome leaves the marks as they are while the logo draws.
    device->setRenderState(RenderState::StencilPass, gpu::stencilop::Keep);
    device->setRenderState(RenderState::StencilFail, gpu::stencilop::Keep);
    device->setRenderState(RenderState::StencilZFail, gpu::stencilop::Keep);
    graphics.drawQuad(logo_.get(), {.destination = {0, 97, 640, 383}});

    const FlarePath path = flarePathAt(context.time);
    // markStencil sets the function to Always and the pass operation to Replace, so every pixel
    // under the small flare is set to 1, and here its colour is added to the picture as well.
    markStencil(graphics, *device, path);
    // Stencil off so the large glow draws everywhere.
    device->setRenderState(RenderState::StencilEnable, 0);

    const float glow = path.glowScale;
    graphics.drawQuad(flare_.get(), {.destination = {path.x, path.y, path.x + kFlareSide, path.y + kFlareSide},
                                     .rotation = {0.0f, 0.0f, path.glowAngle},
                                     .scale = {glow, glow, glow},
                                     .blend = QuadBlend::Add});
    graphics.popState();
}

void IntroLogo::settle(const FrameContext& context) {
    Graphics& graphics = this->graphics();
    gpu::Device* device = graphics.device();
    if (!logo_ || !device) return;
    clearStencilOnce(graphics);
    graphics.pushState();
    device->setRenderState(gpu::RenderState::StencilEnable, 1);
    device->setRenderState(gpu::RenderState::StencilRef, 1);
    device->setRenderState(gpu::RenderState::StencilFail, gpu::stencilop::Keep);
    device->setRenderState(gpu::RenderState::StencilZFail, gpu::stencilop::Keep);
    // Colour writes off: settle leaves stencil marks only, never a visible flare.
    device->setRenderState(gpu::RenderState::ColorWriteEnable, 0);
    markStencil(graphics, *device, flarePathAt(context.time));
    graphics.popState();
}

void IntroLogo::clearStencilOnce(Graphics& graphics) {
    // Only the stencil flag is passed, so the picture and depth are left as they are.
    if (!shared().stencilCleared) graphics.clear(ColorF{0.0f, 0.0f, 0.0f, 1.0f}, 1.0f, 0, gpu::clearflag::Stencil);
    shared().stencilCleared = true;
}

void IntroLogo::markStencil(Graphics& graphics, gpu::Device& device, const FlarePath& path) const {
    device.setRenderState(gpu::RenderState::StencilFunc, gpu::cmp::Always);
    device.setRenderState(gpu::RenderState::StencilPass, gpu::stencilop::Replace);
    const float mark = path.markScale;
    graphics.drawQuad(flare_.get(), {.destination = {path.x, path.y, path.x + kFlareSide, path.y + kFlareSide},
                                     .scale = {mark, mark, mark},
                                     .blend = QuadBlend::Add});
}

}  // namespace kelmar
