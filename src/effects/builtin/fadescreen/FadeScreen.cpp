/*
 * Covers the back buffer with one quad in the effect's colour. A Screen2DScope holds 2D
 * alpha-blend state for the rest of render.
 */
#include "effects/builtin/fadescreen/FadeScreen.h"

#include "gfx/Screen2DScope.h"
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
    Graphics* graphics = &this->graphics();
    // Without a device, nothing is drawn.
    if (!graphics->device()) return;
    gpu::Device& device = *graphics->device();
    const Screen2DScope state(*graphics, nullptr, QuadBlend::Alpha);

    const std::uint32_t color = packColor(color_.colour());
    const float w = static_cast<float>(graphics->backBufferWidth());
    const float h = static_cast<float>(graphics->backBufferHeight());
    // Corners in pixels, clockwise from the top left, with rhw 1; drawn as a fan they make the 2
    // triangles below.
    const ScreenVertex quad[4] = {
        {0, 0, 0, 1, color}, {w, 0, 0, 1, color}, {w, h, 0, 1, color}, {0, h, 0, 1, color}};
    device.setVertexFormat(gpu::fvf::XyzRhw | gpu::fvf::Diffuse);
    device.drawPrimitiveUP(gpu::PrimitiveType::TriangleFan, 2, quad, sizeof(ScreenVertex));
}

}  // namespace kelmar
