/*
 * Draws a tunnel of 32 rings by 32 segments as one indexed triangle list through the feedback
 * frame. The index list and vertex storage live in shared state, and the first load that finds
 * them empty fills them. Every frame drawTunnel rewrites all vertices for the item time, sets its
 * own camera and states between pushState and popState, and draws with the "texture" material.
 */
#include "effects/production/radialscene/RadialScene.h"

#include <cmath>

#include "effects/parts/FeedbackFrame.h"
#include "gfx/DepthState.h"
#include "platform/math/Angles.h"

namespace kelmar {

MeshVertex RadialScene::tunnelPoint(int a, int k, float t, std::uint32_t colour) {
    const double theta = a * kPiDouble / 16.0;
    // Integer division makes k 0–11 give 3, k 12–23 give 2, and k 24 up to 32, the far edge of the
    // last ring, give 1.
    const float d = static_cast<float>(3 - k / 12);  // a stepped tube: 3, 2, then 1 wide
    // w = -20t moves v by -t/6 a second, scrolling the texture along the tunnel, and shifts the
    // phase of u's sideways cosine ripple by -t/3.
    const float w = -20.0f * t;
    const float fk = static_cast<float>(k);
    return MeshVertex{d * static_cast<float>(std::cos(theta)),
                      d * static_cast<float>(std::sin(theta)),
                      -fk,
                      0.0f, 0.0f, 0.0f,
                      colour,
                      static_cast<float>(a) * 0.03125f + 0.5f * std::cos((8.0f * fk + w) * 0.016666668f),
                      (fk + w) * 0.008333334f + fk * 0.03125f,
                      0.0f, 0.0f};
}

bool RadialScene::load() {
    material_ = feedbackMaterial(services(), kName, texture_.text(), BLEND_OPAQUE, gpu::cull::None);
    Shared& s = shared();
    if (s.indices.empty()) {
        for (int k = 0; k < kDepths; ++k)
            for (int a = 0; a < kAngles; ++a) {
                // The quad (a, k), (a + 1, k), (a + 1, k + 1), (a, k + 1) as its fan's two triangles.
                const auto near0 = static_cast<std::uint16_t>(k * (kAngles + 1) * 2 + 2 * a);
                const std::uint16_t far0 = near0 + 1, near1 = near0 + 2, far1 = near0 + 3;
                s.indices.insert(s.indices.end(), {near0, near1, far1, near0, far1, far0});
            }
        s.vertices.resize(static_cast<std::size_t>(kDepths) * (kAngles + 1) * 2);
    }
    return material_ != nullptr;
}

void RadialScene::drawTunnel(float t) {
    gpu::Device* device = graphics().device();
    if (!device) return;
    using gpu::RenderState;
    Shared& s = shared();
    for (int k = 0; k < kDepths; ++k) {
        const std::uint32_t colour = ringColour(k);
        MeshVertex* row = &s.vertices[static_cast<std::size_t>(k) * (kAngles + 1) * 2];
        for (int a = 0; a <= kAngles; ++a) {
            row[2 * a] = tunnelPoint(a, k, t, colour);
            row[2 * a + 1] = tunnelPoint(a, k + 1, t, colour);
        }
    }

    graphics().pushState();
    graphics().beginScene();
    graphics().setCamera({.eye = {0.0f, 0.0f, -32.0f},
                          .target = {0.0f, 0.0f, 0.0f},
                          .fov = static_cast<float>(kPiDouble * (1.0 / 3.0)),
                          .aspect = 1.3333f,
                          .nearPlane = 0.01f,
                          .farPlane = 10000.0f});
    graphics().setWorldTransform(matrixIdentity());
    applyDepthState(*device, DepthState::ignored());
    device->setRenderState(RenderState::Clipping, 1);
    device->setRenderState(RenderState::Lighting, 0);
    device->setRenderState(RenderState::ShadeMode, gpu::shade::Gouraud);
    device->setRenderState(RenderState::FogEnable, 0);
    device->setVertexFormat(kMeshVertexFormat);
    material_->apply(*device, matrixIdentity());
    device->drawIndexedPrimitiveUP(gpu::PrimitiveType::TriangleList, 0, static_cast<std::uint32_t>(s.vertices.size()),
                                   static_cast<std::uint32_t>(s.indices.size() / 3), s.indices.data(),
                                   gpu::Format::Index16, s.vertices.data(), sizeof(MeshVertex));
    graphics().endScene();
    graphics().popState();
}

void RadialScene::render(const FrameContext& context) {
    // History grows 3% in x and y but 1% in z, and alpha 0.999 barely fades it, so the walls smear
    // into long streaks.
    const FeedbackLook look{.historyScale = {1.03f, 1.03f, 1.01f},
                            .historyAlpha = 0.999f,
                            .freshClear = 1,  // the tunnel needs no depth
                            .overlayAlpha = 0.95f,
                            .showScale = 1.0f};
    drawFeedbackFrame(graphics(), look, [&] { drawTunnel(context.time); });
}

}  // namespace kelmar
