// How building and drawing a scene file grow with its number of objects, for
// N = 1,000, 10,000 and 100,000 (time per object should stay flat):
//   SceneFileLoad/N    build the scene from its text and release it: a LightWave 6
//                      scene of N/10 nulls on a grid, each with nine copies of
//                      one small object file hanging from it;
//   SceneFileFrame/N   one frame of that scene: animate, place, draw;
//   SceneChainLoad/N   a LightWave 5 scene of N copies of the object, each
//                      the child of the one before: one chain N deep;
//   SceneChainFrame/N  one frame of the chain.
// Run headless: LIBGL_ALWAYS_SOFTWARE=1 SDL_VIDEODRIVER=offscreen.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "gfx/Graphics.h"
#include "mediawriters/LightWaveObjectWriter.h"
#include "mediawriters/LightWaveSceneWriter.h"
#include "mediawriters/Shapes.h"
#include "io/MediaSource.h"
#include "scene/SceneFiles.h"

namespace kelmar {
namespace {

namespace fs = std::filesystem;

enum class Shape { groups, chain };

// LightWave 6 scene text: the nulls come first, so that every parent index
// stays within the four hexadecimal digits a parent reference holds.
std::string groupsScene(int count, const std::string& objectFile) {
    media::LightWaveScene scene;
    const int groups = count / 10;
    for (int g = 0; g < groups; ++g) {
        media::LightWaveSceneObject null;
        null.nullName = "group";
        null.motion = media::LightWaveMotion::at(
            {static_cast<float>(g % 100 - 50) * 6.0f, static_cast<float>(g / 100 % 100 - 50) * 2.0f, 0.0f});
        scene.objects.push_back(std::move(null));
    }
    for (int i = 0; i < count - groups; ++i) {
        media::LightWaveSceneObject box;
        box.file = objectFile;
        box.motion = media::LightWaveMotion::at({static_cast<float>(i % 9) * 0.6f, 0.0f, 0.0f});
        box.parent = media::LightWaveItemRef{media::LightWaveItemKind::object, static_cast<std::uint32_t>(i / 9)};
        scene.objects.push_back(std::move(box));
    }
    media::LightWaveCamera camera;
    camera.motion = media::LightWaveMotion::at({0.0f, 0.0f, -120.0f});
    scene.cameras.push_back(camera);
    return media::writeLightWaveScene(scene);
}

// LightWave 5 scene text, whose parent references are plain item numbers.
std::string chainScene(int count, const std::string& objectFile) {
    std::string text = "LWSC\n1\n\n";
    for (int i = 0; i < count; ++i) {
        text += "LoadObject " + objectFile + "\nObjectMotion (unnamed)\n  9\n  1\n  0.001 0.0002 0 0 0 0 1 1 1\n" +
                "  0 0 0 0 0\nEndBehavior 1\n";
        if (i > 0) text += "ParentObject " + std::to_string(i) + "\n";
        text += "\n";
    }
    return text + "ShowCamera\nCameraMotion (unnamed)\n  9\n  1\n  0 0 -150 0 0 0 1 1 1\n  0 0 0 0 0\nEndBehavior 1\n\n";
}

// A folder with the object file and the scene text of `count` objects.
struct SceneFolder {
    fs::path folder;
    std::string text;

    SceneFolder(Shape shape, int count)
        : folder(fs::temp_directory_path() / ("kelmar-bench-scene-" + std::to_string(count))) {
        fs::create_directories(folder);
        const auto object = media::writeLightWaveObject(
            media::lightWaveObject(media::box(0.5f, 0.5f, 0.5f), {media::LightWaveSurface{.name = "Box"}}));
        std::ofstream(folder / "box.lwo", std::ios::binary)
            .write(reinterpret_cast<const char*>(object.data()), static_cast<std::streamsize>(object.size()));
        const std::string objectFile = (folder / "box.lwo").string();
        text = shape == Shape::groups ? groupsScene(count, objectFile) : chainScene(count, objectFile);
    }
    ~SceneFolder() { fs::remove_all(folder); }

    Ref<Scene> build() const {
        MediaSource disk;  // the object files are read where the scene is
        return buildLightWaveScene(SceneSources{disk, nullptr}, (folder / "scene.lws").string(), text,
                                   TextureLoadParams());
    }
};

bool haveDevice(benchmark::State& state) {
    Graphics* graphics = Graphics::instance();
    if (graphics && graphics->device()) return true;
    state.SkipWithError("no device (set SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1)");
    return false;
}

// Time per object (shown with its unit, e.g. 12.3us).
void perObject(benchmark::State& state) {
    state.counters["per_object"] = benchmark::Counter(static_cast<double>(state.range(0)),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void load(benchmark::State& state, Shape shape) {
    if (!haveDevice(state)) return;
    const auto count = static_cast<int>(state.range(0));
    const SceneFolder folder(shape, count);
    for (auto _ : state) {
        Ref<Scene> scene = folder.build();
        if (!scene || scene->meshes().size() != static_cast<std::size_t>(count - (shape == Shape::groups ? count / 10 : 0)))
            state.SkipWithError("the scene did not build whole");
    }
    perObject(state);
}

void frame(benchmark::State& state, Shape shape) {
    if (!haveDevice(state)) return;
    const SceneFolder folder(shape, static_cast<int>(state.range(0)));
    Ref<Scene> scene = folder.build();
    if (!scene) {
        state.SkipWithError("the scene did not build");
        return;
    }
    FrameContext ctx;
    for (auto _ : state) {
        ctx.time += 0.02f;
        scene->render(ctx);
        Graphics::instance()->device()->finish();
    }
    perObject(state);
}

void SceneFileLoad(benchmark::State& state) { load(state, Shape::groups); }
void SceneFileFrame(benchmark::State& state) { frame(state, Shape::groups); }
void SceneChainLoad(benchmark::State& state) { load(state, Shape::chain); }
void SceneChainFrame(benchmark::State& state) { frame(state, Shape::chain); }

// Three runs each, shown as their median (among others): the largest load
// runs once per repetition, and the first also pays for touching fresh memory.
void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Repetitions(3)->DisplayAggregatesOnly(true);
}

BENCHMARK(SceneFileLoad)->Apply(sizes);
BENCHMARK(SceneFileFrame)->Apply(sizes);
BENCHMARK(SceneChainLoad)->Apply(sizes);
BENCHMARK(SceneChainFrame)->Apply(sizes);

}  // namespace
}  // namespace kelmar
