#include "effects/builtin/fadescreen/FadeScreen.h"

#include "platform/gpu/VertexFormat.h"

namespace kelmar {

namespace {

// A pre-transformed vertex with a colour.
struct ScreenVertex {
    float x, y, z, rhw;
    std::uint32_t color;
};

}  // namespace

void FadeScreen::render(const FrameContext&) {
    Graphics* graphics = &engine();
    if (!graphics->device()) return;
    gpu::Device& device = *graphics->device();
    using gpu::RenderState;
    using gpu::TextureStageState;

    graphics->pushState();
    graphics->beginScene();
    device.setTexture(0, nullptr);
    device.setTextureStageState(0, TextureStageState::ColorOp, gpu::top::Disable);
    device.setTextureStageState(0, TextureStageState::AlphaOp, gpu::top::Disable);
    device.setRenderState(RenderState::Clipping, 1);
    device.setRenderState(RenderState::Lighting, 0);
    device.setRenderState(RenderState::ShadeMode, gpu::shade::Flat);
    device.setRenderState(RenderState::FogEnable, 0);
    device.setRenderState(RenderState::CullMode, gpu::cull::None);
    device.setRenderState(RenderState::ZEnable, gpu::zbuffer::False);
    device.setRenderState(RenderState::ZFunc, gpu::cmp::Always);
    device.setRenderState(RenderState::ZWriteEnable, 0);
    device.setRenderState(RenderState::AlphaBlendEnable, 1);
    device.setRenderState(RenderState::SrcBlend, gpu::blend::SrcAlpha);
    device.setRenderState(RenderState::DestBlend, gpu::blend::InvSrcAlpha);

    const std::uint32_t color = packColor(color_.colour());
    const float w = static_cast<float>(graphics->backBufferWidth());
    const float h = static_cast<float>(graphics->backBufferHeight());
    const ScreenVertex quad[4] = {
        {0, 0, 0, 1, color}, {w, 0, 0, 1, color}, {w, h, 0, 1, color}, {0, h, 0, 1, color}};
    device.setVertexFormat(gpu::fvf::XyzRhw | gpu::fvf::Diffuse);
    device.drawPrimitiveUP(gpu::PrimitiveType::TriangleFan, 2, quad, sizeof(ScreenVertex));

    graphics->endScene();
    graphics->popState();
}

}  // namespace kelmar
