/*
 * Builds the state a new device starts with, writing fixed values into the render-state array,
 * into each texture stage's state array, and into the transforms. Small lambdas turn each enum
 * into its array index, so each setting is one line. Any entry not named here keeps the zero the
 * arrays were value-initialised with.
 */
#include "platform/gpu/DeviceState.h"

#include "platform/gpu/GpuBuffers.h"
#include "platform/gpu/Texture.h"

namespace kelmar::gpu {

DeviceState DeviceState::defaults() {
    DeviceState s;
    // `rf` stores a float as its bit pattern through floatBits, so float states such as FogEnd
    // share the uint32 array with integer states, as setRenderStateFloat does.
    auto rs = [&s](RenderState state, std::uint32_t value) { s.renderStates[static_cast<std::uint32_t>(state)] = value; };
    auto rf = [&rs](RenderState state, float value) { rs(state, floatBits(value)); };
    rs(RenderState::ZEnable, zbuffer::True);
    rs(RenderState::FillMode, fill::Solid);
    rs(RenderState::ShadeMode, shade::Gouraud);
    rs(RenderState::ZWriteEnable, 1);
    rs(RenderState::LastPixel, 1);
    rs(RenderState::SrcBlend, blend::One);
    rs(RenderState::DestBlend, blend::Zero);
    // Front faces are clockwise at this boundary, so culling counter-clockwise triangles removes
    // back faces by default.
    rs(RenderState::CullMode, cull::CounterClockwise);
    rs(RenderState::ZFunc, cmp::LessEqual);
    rs(RenderState::AlphaFunc, cmp::Always);
    rs(RenderState::FogTableMode, fog::None);
    rf(RenderState::FogStart, 0.0f);
    rf(RenderState::FogEnd, 1.0f);
    rf(RenderState::FogDensity, 1.0f);
    rs(RenderState::StencilFail, stencilop::Keep);
    rs(RenderState::StencilZFail, stencilop::Keep);
    rs(RenderState::StencilPass, stencilop::Keep);
    rs(RenderState::StencilFunc, cmp::Always);
    rs(RenderState::StencilMask, 0xFFFFFFFF);
    rs(RenderState::StencilWriteMask, 0xFFFFFFFF);
    rs(RenderState::TextureFactor, 0xFFFFFFFF);
    rs(RenderState::Clipping, 1);
    rs(RenderState::Lighting, 1);
    rs(RenderState::FogVertexMode, fog::None);
    rs(RenderState::ColorVertex, 1);
    rs(RenderState::LocalViewer, 1);
    rs(RenderState::DiffuseMaterialSource, mcs::Color1);
    rs(RenderState::SpecularMaterialSource, mcs::Color2);
    rs(RenderState::AmbientMaterialSource, mcs::Material);
    rs(RenderState::EmissiveMaterialSource, mcs::Material);
    rf(RenderState::PointSize, 1.0f);
    rf(RenderState::PointSizeMin, 1.0f);
    rf(RenderState::PointScaleA, 1.0f);
    rf(RenderState::PointScaleB, 0.0f);
    rf(RenderState::PointScaleC, 0.0f);
    rs(RenderState::MultisampleAntialias, 1);
    rs(RenderState::MultisampleMask, 0xFFFFFFFF);
    rf(RenderState::PointSizeMax, 64.0f);
    rs(RenderState::ColorWriteEnable, 0xF);
    rs(RenderState::BlendOp, blendop::Add);

    for (std::uint32_t stage = 0; stage < kMaxTextureStages; ++stage) {
        auto& t = s.stageStates[stage];
        auto ts = [&t](TextureStageState state, std::uint32_t value) { t[static_cast<std::uint32_t>(state)] = value; };
        // Only stage 0 is active, with colour as texture times current and alpha as the texture's
        // alpha. Every later stage starts disabled, which ends the stage chain after stage 0.
        ts(TextureStageState::ColorOp, stage == 0 ? top::Modulate : top::Disable);
        ts(TextureStageState::ColorArg1, ta::Texture);
        ts(TextureStageState::ColorArg2, ta::Current);
        ts(TextureStageState::AlphaOp, stage == 0 ? top::SelectArg1 : top::Disable);
        ts(TextureStageState::AlphaArg1, ta::Texture);
        ts(TextureStageState::AlphaArg2, ta::Current);
        // Each stage reads the coordinate set numbered like itself, so stage 2 samples with set 2.
        ts(TextureStageState::TexCoordIndex, stage);
        ts(TextureStageState::AddressU, taddress::Wrap);
        ts(TextureStageState::AddressV, taddress::Wrap);
        ts(TextureStageState::AddressW, taddress::Wrap);
        ts(TextureStageState::MagFilter, texf::Point);
        ts(TextureStageState::MinFilter, texf::Point);
        ts(TextureStageState::MipFilter, texf::None);
        ts(TextureStageState::MaxAnisotropy, 1);
        ts(TextureStageState::TextureTransformFlags, ttff::Disable);
        ts(TextureStageState::ColorArg0, ta::Current);
        ts(TextureStageState::AlphaArg0, ta::Current);
        ts(TextureStageState::ResultArg, ta::Current);
    }
    // All transforms start as identity, so vertices and texture coordinates pass through unchanged
    // until a transform is set.
    s.world = matrixIdentity();
    s.view = matrixIdentity();
    s.projection = matrixIdentity();
    for (auto& m : s.textureMatrices) m = matrixIdentity();
    return s;
}

}  // namespace kelmar::gpu
