/*
 * Holds the shared 2D drawing state for a scope. The constructor pushes the device state, begins
 * the scene and writes stages 0 and 1, the overlay states and the blend. The destructor ends the
 * scene and pops. Both do nothing without a device.
 */
#include "gfx/Screen2DScope.h"

#include "gfx/Graphics.h"

namespace kelmar {

Screen2DScope::Screen2DScope(Graphics& graphics, gpu::Texture* texture, QuadBlend blendMode) : graphics_(graphics) {
    if (!graphics_.device()) return;
    using namespace gpu;
    Device& d = *graphics_.device();
    // Pushed before anything is changed, so the destructor's pop returns to the state the scope
    // found.
    graphics_.pushState();
    graphics_.beginScene();

    d.setTextureStageState(0, TextureStageState::TexCoordIndex, 0);
    d.setTexture(0, texture);
    d.setTextureStageState(0, TextureStageState::TextureTransformFlags, ttff::Disable);
    d.setTextureStageState(0, TextureStageState::ColorArg1, ta::Texture);
    d.setTextureStageState(0, TextureStageState::ColorArg2, ta::Diffuse);
    d.setTextureStageState(0, TextureStageState::ColorOp, top::Modulate);
    // Alpha blending takes alpha from the vertex colour alone. Every other mode turns stage 0's
    // alpha off.
    if (blendMode == QuadBlend::Alpha) {
        d.setTextureStageState(0, TextureStageState::AlphaArg1, ta::Diffuse);
        d.setTextureStageState(0, TextureStageState::AlphaOp, top::SelectArg1);
    } else {
        d.setTextureStageState(0, TextureStageState::AlphaOp, top::Disable);
    }
    d.setTextureStageState(0, TextureStageState::MagFilter, texf::Linear);
    d.setTextureStageState(0, TextureStageState::MinFilter, texf::Linear);
    d.setTextureStageState(1, TextureStageState::AlphaOp, top::Disable);
    d.setTextureStageState(1, TextureStageState::ColorOp, top::Disable);
    d.setTexture(1, nullptr);

    // The overlay states come after the stage settings, and the blend state comes last.
    graphics_.setOverlayStates(shade::Flat);
    applyBlendState(d, blendStateOf(blendMode));
}

Screen2DScope::~Screen2DScope() {
    if (!graphics_.device()) return;
    graphics_.endScene();
    graphics_.popState();
}

}  // namespace kelmar
