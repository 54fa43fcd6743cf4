/*
 * Runs the feedback frame and builds the material its effects draw with. drawFeedbackFrame fades
 * the history target into target 1, draws the fresh picture and that overlay into target 0, shows
 * target 0 on the screen, and then exchanges targets 0 and 2. It needs a device and offscreen
 * targets, and the callbacks run inside that order. feedbackMaterial loads the texture by name and
 * sets fixed material options.
 */
#include "effects/parts/FeedbackFrame.h"

#include <cstdio>

#include "gfx/Graphics.h"
#include "gfx/RenderTargetScope.h"
#include "gfx/TextureManager.h"
#include "timeline/Engine.h"

namespace kelmar {

bool drawFeedbackFrame(Graphics& graphics, const FeedbackLook& look, const std::function<void()>& drawFresh,
                       const std::function<void()>& afterShow) {
    gpu::Device* device = graphics.device();
    OffscreenTargets* targets = graphics.offscreenTargets();
    // Returns false before any target is selected or cleared.
    if (!device || !targets) return false;
    {
        // All target selections happen inside this block; the quad that shows the result is drawn
        // after `screen` has left scope.
        RenderTargetScope screen(*device);
        targets->select(*device, 1);
        // Clear flag 1 clears only the colour, to opaque black, before the faded history is laid
        // on.
        graphics.clear(ColorF{0.0f, 0.0f, 0.0f, 1.0f}, 1.0f, 0, 1);
        graphics.drawQuad(targets->textures[2].get(), {.rotation = {0.0f, 0.0f, look.historyTurn},
                                                       .scale = look.historyScale,
                                                       .color = {1.0f, 1.0f, 1.0f, look.historyAlpha},
                                                       .blend = QuadBlend::Alpha});

        targets->select(*device, 0);
        // freshClear picks the fresh target's clear: 1 keeps its depth, 3 clears depth too.
        graphics.clear(ColorF{0.0f, 0.0f, 0.0f, 1.0f}, 1.0f, 0, look.freshClear);
        drawFresh();
        graphics.drawQuad(targets->textures[1].get(), {.scale = look.overlayScale,
                                                       .color = {1.0f, 1.0f, 1.0f, look.overlayAlpha},
                                                       .blend = QuadBlend::Alpha});
    }
    // The show scale is applied equally on all three axes.
    graphics.drawQuad(targets->textures[0].get(), {.scale = {look.showScale, look.showScale, look.showScale}});
    if (afterShow) afterShow();
    // The exchange comes after afterShow, so afterShow still sees target 0 as the picture just
    // shown.
    targets->swapFeedback();
    return true;
}

Ref<Material> feedbackMaterial(Engine& engine, const char* effect, std::string_view file, MaterialBlend blend,
                               std::uint32_t cullMode) {
    // An empty name reports the effect and returns null without touching the texture manager.
    if (file.empty()) {
        std::fprintf(stderr, "%s: no \"texture\" given, nothing to draw\n", effect);
        return nullptr;
    }
    TextureManager* textures = engine.assets().textures();
    // With no texture manager the texture stays null and the function returns null.
    Ref<gpu::Texture> texture = textures ? textures->loadTexture(file) : nullptr;
    if (!texture) return nullptr;
    auto material = makeRef<Material>();
    material->setBaseTexture(texture);
    material->setBlendMode(blend);
    material->setCullMode(cullMode);
    material->setSmooth(true);
    material->setVertexColour(true);
    material->setSpecularOn(false);
    material->setDiffuse(ColorF{1.0f, 1.0f, 1.0f, 1.0f});
    return material;
}

}  // namespace kelmar
