// Run with LIBGL_ALWAYS_SOFTWARE=1 SDL_VIDEODRIVER=offscreen for the figures
// of a machine without a GPU.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <unordered_map>

#include "gfx/Graphics.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/ShaderKey.h"
#include "platform/gpu/VertexFormat.h"
#include "platform/math/Matrix.h"

namespace {

using namespace kelmar;

Graphics* display() {
    static Ref<Graphics> graphics = [] {
        Ref<Graphics> g = makeRef<Graphics>();
        if (!g->createDisplay(-1, 640, 480, -1, false, "gfx bench")) {
            std::fprintf(stderr, "bench: no display\n");
            return Ref<Graphics>();
        }
        return g;
    }();
    return graphics.get();
}

Ref<gpu::Texture> picture(gpu::Device& device) {
    Ref<gpu::Texture> texture = device.createTexture(256, 256, 1, 0, gpu::Format::X8R8G8B8, gpu::Pool::Managed);
    gpu::LockedRect locked;
    texture->lockRect(0, locked, nullptr, 0);
    auto* texels = static_cast<std::uint32_t*>(locked.bits);
    for (int i = 0; i < 256 * 256; ++i) texels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    texture->unlockRect(0);
    return texture;
}

// Whole screen quads of each kind, drawn and finished: the rate the effects'
// full-screen pictures, flashes and feedback passes can reach.
void BM_ScreenQuads(benchmark::State& state) {
    Graphics* g = display();
    if (!g) return state.SkipWithError("no display");
    Ref<gpu::Texture> texture = picture(*g->device());
    ScreenQuad quad{.destination = {0, 0, 64, 48},
                    .rotation = {0, 0, 0.1f},
                    .color = {1, 1, 1, 0.5f},
                    .blend = QuadBlend::Alpha};
    const float size = static_cast<float>(state.range(0));
    // Mesa compiles its own code for new state on first use: warm up first.
    for (int i = 0; i < 256; ++i) g->drawQuad(texture.get(), quad);
    g->device()->finish();
    int n = 0;
    for (auto _ : state) {
        const float x = static_cast<float>(n % 7) * 10;
        quad.destination = {x, x, x + size, x + size * 0.75f};
        g->drawQuad(texture.get(), quad);
        if (++n % 64 == 0) g->device()->finish();
    }
    g->device()->finish();
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("quads");
}
BENCHMARK(BM_ScreenQuads)->Arg(64)->Arg(640)->UseRealTime();

// CPU work of the layer for one draw with changed state, the GL driver left
// out: diffing the state into a shader key and finding the compiled variant.
void BM_StateDiffAndShaderLookup(benchmark::State& state) {
    gpu::DeviceState s = gpu::DeviceState::defaults();
    std::unordered_map<gpu::ShaderKey, int, gpu::ShaderKeyHash> variants;
    const std::uint32_t format = gpu::fvf::Xyz | gpu::fvf::Normal | gpu::fvf::Diffuse | gpu::fvf::Tex2;
    for (std::uint32_t blend = 0; blend < 2; ++blend)
        for (std::uint32_t op : {gpu::top::Modulate, gpu::top::Modulate2x, gpu::top::SelectArg1}) {
            s.renderStates[static_cast<std::uint32_t>(gpu::RenderState::AlphaBlendEnable)] = blend;
            s.stageStates[0][static_cast<std::uint32_t>(gpu::TextureStageState::ColorOp)] = op;
            variants.emplace(gpu::makeShaderKey(s, format, gpu::PrimitiveType::TriangleList), 0);
        }
    std::uint32_t i = 0;
    int found = 0;
    for (auto _ : state) {
        s.renderStates[static_cast<std::uint32_t>(gpu::RenderState::AlphaBlendEnable)] = i & 1;
        s.stageStates[0][static_cast<std::uint32_t>(gpu::TextureStageState::ColorOp)] =
            (i & 2) ? gpu::top::Modulate2x : gpu::top::Modulate;
        const gpu::ShaderKey key = gpu::makeShaderKey(s, format, gpu::PrimitiveType::TriangleList);
        found += static_cast<int>(variants.count(key));
        ++i;
    }
    benchmark::DoNotOptimize(found);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StateDiffAndShaderLookup);

// A draw from memory with a state change in between, driver included: what
// the tile and strip effects pay per call.
void BM_DrawCallFromMemory(benchmark::State& state) {
    Graphics* g = display();
    if (!g) return state.SkipWithError("no display");
    gpu::Device& d = *g->device();
    struct Vertex {
        float x, y, z, rhw;
        std::uint32_t color;
    } quad[4] = {{10, 10, 0, 1, 0xFFFFFFFF}, {14, 10, 0, 1, 0xFFFFFFFF}, {14, 14, 0, 1, 0xFFFFFFFF}, {10, 14, 0, 1, 0xFFFFFFFF}};
    g->pushState();
    d.setTexture(0, nullptr);
    d.setRenderState(gpu::RenderState::ZEnable, 0);
    d.setVertexFormat(gpu::fvf::XyzRhw | gpu::fvf::Diffuse);
    std::uint32_t i = 0;
    auto draw = [&] {
        d.setRenderState(gpu::RenderState::TextureFactor, i++);
        d.setTransform(gpu::TransformType::World, matrixTranslation(static_cast<float>(i & 7), 0, 0));
        d.drawPrimitiveUP(gpu::PrimitiveType::TriangleFan, 2, quad, sizeof(Vertex));
    };
    // Mesa compiles its own code for new state on first use: warm up first.
    for (int w = 0; w < 10000; ++w) draw();
    d.finish();
    for (auto _ : state) {
        draw();
        if (i % 256 == 0) d.finish();
    }
    d.finish();
    g->popState();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DrawCallFromMemory);

}  // namespace

BENCHMARK_MAIN();
