// A 5,000-particle system as the production's scenes use it: the generic
// emitter update, textured additive sprites about 12 pixels across, drawn
// through a camera at 640 x 480, each frame finished on the card. The
// counter "fps" is frames per second; "cpuMsPerFrame" is the processor time
// of every thread of the process (the software rasteriser's included) per
// frame, which shows the work apart from waiting, though a busy machine
// inflates it too. Run headless with
// LIBGL_ALWAYS_SOFTWARE=1 SDL_VIDEODRIVER=offscreen for the figures of a
// machine without a GPU.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <ctime>

#include "effects/parts/ParticleSystem.h"
#include "gfx/Graphics.h"
#include "scene/Scene.h"

namespace kelmar {
namespace {

// Processor time of the whole process, all threads, in milliseconds.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

Graphics* display() {
    static Ref<Graphics> graphics = [] {
        Ref<Graphics> g = makeRef<Graphics>();
        if (!g->createDisplay(-1, 640, 480, -1, false, "particle bench")) {
            std::fprintf(stderr, "bench: no display\n");
            return Ref<Graphics>();
        }
        return g;
    }();
    return graphics.get();
}

// A soft round glow, white in the middle.
Ref<gpu::Texture> glow(gpu::Device& device) {
    constexpr int kSize = 32;
    Ref<gpu::Texture> texture = device.createTexture(kSize, kSize, 1, 0, gpu::Format::X8R8G8B8, gpu::Pool::Managed);
    gpu::LockedRect locked;
    if (!texture || !texture->lockRect(0, locked, nullptr, 0)) return texture;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const float dx = (x + 0.5f) / kSize - 0.5f, dy = (y + 0.5f) / kSize - 0.5f;
            const float v = std::fmax(0.0f, 1.0f - 2.0f * std::sqrt(dx * dx + dy * dy));
            const auto c = static_cast<std::uint32_t>(v * v * 255.0f);
            static_cast<std::uint32_t*>(locked.bits)[y * locked.pitch / 4 + x] = 0xFF000000u | c << 16 | c << 8 | c;
        }
    texture->unlockRect(0);
    return texture;
}

class Sparkles final : public ParticleSystem {
public:
    explicit Sparkles(Random& random) : random_(random) {}

protected:
    void initParticle(Particle& particle) override { initialiseStandard(particle, random_); }

private:
    Random& random_;
};

void BM_ParticleSystemFrame(benchmark::State& state) {
    Graphics* g = display();
    if (!g) return state.SkipWithError("no display");
    const int count = static_cast<int>(state.range(0));
    Random random;
    Ref<Scene> scene = makeRef<Scene>();
    Ref<SceneCamera> camera = makeRef<SceneCamera>();
    camera->setPosition({0, 0, -30});
    scene->addCamera(camera.get());
    scene->addRoot(camera.get());
    scene->setUseZBuffer(false);

    Ref<Material> material = makeRef<Material>();
    Ref<gpu::Texture> texture = glow(*g->device());
    material->setBaseTexture(texture.get());
    material->setBlendMode(BLEND_ADD);
    Ref<Sparkles> sparkles = makeRef<Sparkles>(random);
    ParticleEmitter& e = sparkles->emitter();
    e.lifeMin = 1.0f, e.lifeMax = 3.0f;
    e.positionMin = {-20, -15, -5}, e.positionMax = {20, 5, 5};
    e.velocityMin = {-0.5f, 1, -0.5f}, e.velocityMax = {0.5f, 4, 0.5f};
    e.accelerationMin = {0, -1, 0}, e.accelerationMax = {0, 0, 0};
    e.colourEnds = {0.0f, 0.0f, 0.0f, 1.0f};
    e.colourMiddle = ColorF::fromRgba(1.0f, 0.7f, 0.3f, 1.0f);
    if (!sparkles->allocate(g->device(), count)) return state.SkipWithError("no vertex buffer");
    sparkles->initialiseAll();
    sparkles->setMaterial(material);
    sparkles->setPointSize(0.75f);  // 480 x 0.75 / 30: 12 pixels at the middle distance
    scene->addParticleSystem(sparkles.get());
    scene->addRoot(sparkles.get());

    FrameContext ctx{0, 0.0f, 1.0f / 60.0f};
    auto frame = [&] {
        g->clear(ColorF{0, 0, 0, 1}, 1.0f, 0, 3);
        ctx.time += ctx.delta;
        scene->render(*g->drawContext(), ctx);
        g->device()->finish();
    };
    for (int i = 0; i < 10; ++i) frame();  // shaders compiled, particles spread over their lives
    const double cpuBefore = processCpuMs();
    for (auto _ : state) frame();
    const auto frames = static_cast<double>(state.iterations());
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["cpuMsPerFrame"] = (processCpuMs() - cpuBefore) / frames;
    state.SetLabel(std::to_string(count) + " particles");
}
BENCHMARK(BM_ParticleSystemFrame)->Arg(5000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kelmar
