/*
 * apply sets the device up for a material. It sets the lighting record from deviceMaterial, then
 * one texture stage for each texture that is set, packed from stage 0 in the order base,
 * environment, opacity. It then disables the stage after the last one and sets blend, cull,
 * shading and vertex-colour states.
 */
#include "scene/Material.h"

#include "gfx/BlendState.h"
#include "platform/gpu/Device.h"
#include "scene/SceneColour.h"

namespace kelmar {

// apply casts a blend number straight to a BlendMode, so the two numberings have to agree; the
// build fails if they drift apart.
static_assert(BLEND_ADD == static_cast<int>(BlendMode::Add) && BLEND_DARKEN == static_cast<int>(BlendMode::Darken) &&
                  BLEND_ALPHA == static_cast<int>(BlendMode::Alpha) &&
                  BLEND_ADD_COLOUR == static_cast<int>(BlendMode::AddColour),
              "a material's blend numbers name the blends in their order");

namespace {

using gpu::RenderState;
using TSS = gpu::TextureStageState;

void setStageTexture(gpu::Device& device, std::uint32_t stage, gpu::Texture* texture,
                     std::uint32_t texCoordIndex, std::uint32_t transformFlags,
                     const Matrix& transform) {
    device.setTexture(stage, texture);
    device.setTextureStageState(stage, TSS::TexCoordIndex, texCoordIndex);
    device.setTextureStageState(stage, TSS::TextureTransformFlags, transformFlags);
    device.setTransform(gpu::textureTransform(stage), transform);
}

void setStageOps(gpu::Device& device, std::uint32_t stage, std::uint32_t colorArg1,
                 std::uint32_t colorArg2, std::uint32_t colorOp, std::uint32_t alphaArg1,
                 std::uint32_t alphaOp) {
    device.setTextureStageState(stage, TSS::ColorArg1, colorArg1);
    // SelectArg1 uses only the first argument, so the second is left as the device had it.
    if (colorOp != gpu::top::SelectArg1) device.setTextureStageState(stage, TSS::ColorArg2, colorArg2);
    device.setTextureStageState(stage, TSS::ColorOp, colorOp);
    device.setTextureStageState(stage, TSS::AlphaArg1, alphaArg1);
    device.setTextureStageState(stage, TSS::AlphaOp, alphaOp);
}

}  // namespace

gpu::Material Material::deviceMaterial() const {
    gpu::Material m;
    m.diffuse = scaledColourValue(diffuse_, diffuseFactor_);
    m.ambient = scaledColourValue(ambient_, ambientFactor_);
    m.specular = scaledColourValue(specular_, specularFactor_);
    m.emissive = scaledColourValue(emissive_, emissiveFactor_);
    m.power = power_;
    return m;
}

void Material::apply(gpu::Device& device, const Matrix& envMatrix) const {
    namespace ta = gpu::ta;
    namespace top = gpu::top;
    device.setMaterial(deviceMaterial());

    // stage counts the stages filled so far, so textures pack without gaps: with only an
    // environment map, that map sits in stage 0.
    std::uint32_t stage = 0;
    if (baseTexture_) {
        setStageTexture(device, stage, baseTexture_.get(), 0, gpu::ttff::Disable, textureMatrix_);
        // Texture colour times diffuse lighting; alpha comes from diffuse alone.
        setStageOps(device, stage, ta::Texture, ta::Diffuse, top::Modulate, ta::Diffuse,
                    top::SelectArg1);
        ++stage;
    }
    if (envTexture_) {
        // Coordinates come from the camera-space normal, and two of them are used after envMatrix
        // transforms them, which gives a sphere map.
        setStageTexture(device, stage, envTexture_.get(), gpu::tci::CameraSpaceNormal,
                        gpu::ttff::Count2, envMatrix);
        // Modulate2x doubles the product of the map and the colour so far, so a mid-grey map
        // leaves that colour unchanged.
        setStageOps(device, stage, ta::Texture, ta::Current, top::Modulate2x, ta::Diffuse,
                    top::SelectArg1);
        ++stage;
    }
    if (opacityTexture_) {
        setStageTexture(device, stage, opacityTexture_.get(), 0, gpu::ttff::Disable,
                        textureMatrix_);
        // Colour passes through unchanged; alpha is replaced by the map's alpha.
        setStageOps(device, stage, ta::Current, 0, top::SelectArg1, ta::Texture, top::SelectArg1);
        ++stage;
    }
    // Disabling the stage after the last used one ends the texture cascade, so stages left over
    // from earlier draws are not applied.
    device.setTexture(stage, nullptr);
    device.setTextureStageState(stage, TSS::AlphaOp, top::Disable);
    device.setTextureStageState(stage, TSS::ColorOp, top::Disable);

    // A number past the named blends draws opaque.
    const bool named = blendMode_ >= BLEND_OPAQUE && blendMode_ <= BLEND_ADD_COLOUR;
    // A negative number also falls back to Opaque.
    applyBlendState(device, blendStateOf(named ? static_cast<BlendMode>(blendMode_) : BlendMode::Opaque));

    device.setRenderState(RenderState::CullMode, cullMode_);
    device.setRenderState(RenderState::SpecularEnable, specularOn_ ? 1 : 0);
    device.setRenderState(RenderState::ShadeMode, smooth_ ? gpu::shade::Gouraud : gpu::shade::Flat);
    device.setRenderState(RenderState::DiffuseMaterialSource,
                          vertexColour_ ? gpu::mcs::Color1 : gpu::mcs::Material);
    device.setRenderState(RenderState::ColorVertex, vertexColour_ ? 1 : 0);
}

}  // namespace kelmar
