// Frames per second of the three built-in effects that draw their own
// geometry (imagedistort, textwriter, terrainfx) at 640 x 480, each frame a
// clear and the effect as the timeline draws it, finished on the card; and
// the time to build a 256 x 256 terrain (heights, normals, device buffers)
// from its decoded picture. Media are generated into a temporary folder.
// "cpuMsPerFrame" is the processor time of every thread of the process (the
// software rasteriser's included) per frame. Run headless with
// LIBGL_ALWAYS_SOFTWARE=1 SDL_VIDEODRIVER=offscreen for the figures of a
// machine without a GPU.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "effects/builtin/BuiltinEffects.h"
#include "gfx/image/Tga.h"
#include "scene/Terrain.h"
#include "timeline/Engine.h"

namespace kelmar {
namespace {

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

template <class Shade>
PixelBlock paint(std::uint32_t size, Shade shade) {
    PixelBlock p{size, size, std::vector<std::uint32_t>(std::size_t{size} * size)};
    for (std::uint32_t y = 0; y < size; ++y)
        for (std::uint32_t x = 0; x < size; ++x) p.pixels[std::size_t{y} * size + x] = shade(x, y);
    return p;
}

// Rolling hills: brightness 0 ... 250. The bench's camera flies over them
// as the built-in show's does over its valley.
PixelBlock hills(std::uint32_t size) {
    return paint(size, [size](std::uint32_t x, std::uint32_t y) {
        const double u = static_cast<double>(x) / size * 6.28318, v = static_cast<double>(y) / size * 6.28318;
        const auto g = static_cast<std::uint8_t>(125.0 + 60.0 * std::sin(2 * u) * std::cos(3 * v) + 40.0 * std::sin(5 * u + v));
        return packPixel(g, g, g);
    });
}

void write(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}
void write(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    write(file, std::string(bytes.begin(), bytes.end()));
}

// The engine with every built-in effect, each on a layer of its own.
class Show {
public:
    Show() : media_(std::filesystem::temp_directory_path() / ("kelmar-bench-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(media_);
        write(media_ / "picture.tga", encodeTga(paint(256, [](std::uint32_t x, std::uint32_t y) {
                  return packPixel(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), static_cast<std::uint8_t>(x ^ y));
              })));
        // 26 capitals in 20 x 28 cells, ten to a row of a 256 x 128 texture.
        write(media_ / "font.tga", encodeTga(paint(256, [](std::uint32_t x, std::uint32_t y) {
                  const bool ink = (x % 20 > 3 && x % 20 < 16) && (y % 28 > 4 && y % 28 < 24) && ((x + y) % 7 < 4);
                  return ink ? packPixel(255, 255, 255) : packPixel(0, 0, 0);
              })));
        std::string font = "<font file=\"font.tga\" spacewidth=\"12\">";
        for (int c = 0; c < 26; ++c)
            font += "<char ascii=\"" + std::to_string('A' + c) + "\" x=\"" + std::to_string(c % 10 * 20) + "\" y=\"" +
                    std::to_string(c / 10 * 28) + "\" width=\"20\" height=\"28\"/>";
        write(media_ / "font.xml", font + "</font>");
        write(media_ / "hills.tga", encodeTga(hills(256)));
        write(media_ / "ground.tga", encodeTga(paint(128, [](std::uint32_t x, std::uint32_t y) {
                  return packPixel(static_cast<std::uint8_t>(90 + (x * 7 + y * 3) % 60), 140, 60);
              })));
        write(media_ / "sky.tga", encodeTga(paint(64, [](std::uint32_t, std::uint32_t y) {
                  return packPixel(static_cast<std::uint8_t>(120 + y), static_cast<std::uint8_t>(150 + y), 230);
              })));
        const std::string sky = R"(<property skyboxleft="sky.tga"/><property skyboxright="sky.tga"/>
            <property skyboxup="sky.tga"/><property skyboxdown="sky.tga"/><property skyboxfront="sky.tga"/>
            <property skyboxback="sky.tga"/>)";
        write(media_ / "show.xml", R"(<demo>
            <layer end="1000"><effect id="imagedistort" end="1000"><property imagefile="picture.tga"/></effect></layer>
            <layer end="1000"><effect id="textwriter" end="1000"><property fontscript="font.xml"/>
              <property text="THE QUICK BROWN FOX JUMPS"/><property scale="0.03,0.03,0.03"/></effect></layer>
            <layer end="1000"><effect id="textwriter" end="1000"><property fontscript="font.xml"/>
              <property text="THE QUICK BROWN FOX JUMPS"/><property scale="0.03,0.03,0.03"/><property blur="9"/>
              <property blurtimedist="1"/><property position="0,0,0"><keyframe channels="3">
                <key time="0" interp="3" channel="-3,0,0"/><key time="10" interp="3" channel="3,0,0"/>
              </keyframe></property></effect></layer>
            <layer end="1000"><effect id="terrainfx" end="1000"><property heightmap="hills.tga"/>
              <property texturemap="ground.tga"/><property stride="12"/><property tile="24"/><property maxheight="2.4"/>
              <property usefog="1"/><property fogcolor="0.9,0.7,0.55,1"/><property fogmindist="150"/>
              <property fogmaxdist="2600"/><property fieldofview="60"/><property cameraposition="0,620,-1300"/>
              <property camerarotation="8,15,0"/>)" +
                                          sky + "</effect></layer>"
            // For comparison: the same picture as one screen quad.
            "<layer end=\"1000\"><effect id=\"image\" end=\"1000\"><property filename=\"picture.tga\"/>"
            "<property color=\"1,1,1,1\"/></effect></layer></demo>");
        ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine_ = makeRef<Engine>();
        if (!engine_->initEngine(nullptr)) {
            engine_ = nullptr;
            return;
        }
        registerBuiltinEffects(*engine_);
        engine_->assets().media().setMediaFolder(media_.string());
        if (!engine_->loadScript("show.xml")) engine_ = nullptr;
    }
    ~Show() { std::filesystem::remove_all(media_); }

    Engine* engine() const { return engine_.get(); }
    EffectInstance* instance(std::size_t layer) const { return engine_->layerAt(layer)->instanceAt(0); }

private:
    std::filesystem::path media_;
    Ref<Engine> engine_;
};

Show& show() {
    static Show s;
    return s;
}

// Layer 0 imagedistort, 1 a line of text, 2 the same line with a trail of 8
// copies, 3 the terrain, 4 the imagedistort picture as one screen quad.
void BM_BuiltinEffectFrame(benchmark::State& state) {
    Engine* engine = show().engine();
    if (!engine) return state.SkipWithError("no display or the show did not load");
    EffectInstance* instance = show().instance(static_cast<std::size_t>(state.range(0)));
    if (!instance->ready()) return state.SkipWithError("the effect did not load");
    const float delta = 1.0f / 60.0f;
    auto frame = [&] {
        engine->clear(ColorF{0, 0, 0, 1}, 1.0f, 0, 3);
        instance->localTime += delta;
        instance->renderFrame(delta);
        engine->device()->finish();
    };
    for (int i = 0; i < 10; ++i) frame();  // shaders compiled
    const std::uint64_t callsBefore = engine->device()->stats().drawCalls;
    const double cpuBefore = processCpuMs();
    for (auto _ : state) frame();
    const auto frames = static_cast<double>(state.iterations());
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    state.counters["cpuMsPerFrame"] = (processCpuMs() - cpuBefore) / frames;
    state.counters["drawCalls"] = static_cast<double>(engine->device()->stats().drawCalls - callsBefore) / frames;
    static const char* const kLabels[] = {"imagedistort 80 x 60 grid", "textwriter 25 characters",
                                          "textwriter trail of 8 copies", "terrainfx 256 x 256, fog, sky box",
                                          "image (one full-screen quad, for comparison)"};
    state.SetLabel(kLabels[state.range(0)]);
}
BENCHMARK(BM_BuiltinEffectFrame)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TerrainBuild256(benchmark::State& state) {
    if (!show().engine()) return state.SkipWithError("no display");
    const PixelBlock map = hills(256);
    for (auto _ : state) {
        auto terrain = makeRef<Terrain>();
        terrain->setStride(16.0f);
        terrain->setTile(8.0f);
        terrain->setHeightmap(map, "hills.tga");
        terrain->build();
        benchmark::DoNotOptimize(terrain->indexBuffer());
    }
    state.SetLabel("heights, normals and device buffers of 65,536 points");
}
BENCHMARK(BM_TerrainBuild256)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace kelmar
