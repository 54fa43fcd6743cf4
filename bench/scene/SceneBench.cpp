// CPU cost of a scene of 1,000 animated objects (200 roots with four
// children each, every object with TCB position and rotation channels):
//   SceneUpdate        animate + world matrices, no device involved;
//   SceneRenderNulls   the whole Scene::render on the device, objects
//                      without geometry: the scene's own work with the
//                      driver's share kept to the frame's state changes;
//   SceneRenderMeshes  the same objects as one-part cube meshes (one draw
//                      call each, driver included), for comparison.
// Run headless: LIBGL_ALWAYS_SOFTWARE=1 SDL_VIDEODRIVER=offscreen.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "gfx/Graphics.h"
#include "BenchDisplay.h"
#include "scene/MeshVertex.h"
#include "scene/Scene.h"

namespace kelmar {
namespace {

constexpr int kRoots = 200;
constexpr int kChildrenPerRoot = 4;
constexpr int kObjects = kRoots * (1 + kChildrenPerRoot);

// Builds a three-value channel with keys at times 0 to 3, and the phase shifts the values so that
// objects differ. For example, phase 2 gives key 1 the values {3, 0, 0.25}.
Ref<Channel> tcbChannel(float phase) {
    Ref<Channel> channel = makeRef<Channel>(3u);
    // Time grows by 0.02 per iteration and passes the last key (3) after 150 iterations, so the
    // repeat behaviour set here is what keeps later frames animated.
    channel->setPostBehaviour(BEHAVIOUR_REPEAT);
    for (int k = 0; k < 4; ++k) {
        Ref<Keyframe> key = makeRef<Keyframe>(3u);
        key->time = static_cast<float>(k);
        key->values = {phase + k, phase * 0.5f - k, 0.25f * k};
        channel->addKey(key);
    }
    return channel;
}

// A shared unit cube for the mesh variant (one vertex buffer and part).
Ref<SceneMesh> cubeTemplate() {
    Ref<SceneMesh> mesh = makeRef<SceneMesh>();
    // Calls benchDisplay() without a null check. This is reached only through makeScene(true), and
    // renderLoop calls that only after benchDisplay() returned non-null. If the buffer cannot be
    // made, the mesh is returned with no part.
    if (!mesh->createVertexBuffer(*benchDisplay()->device(), 8)) return mesh;
    void* data = nullptr;
    if (mesh->vertexBuffer()->lock(0, 8 * sizeof(MeshVertex), &data, 0)) {
        auto* v = static_cast<MeshVertex*>(data);
        // Bits 0, 1 and 2 of i pick the sign of x, y and z. For example, i = 5 (binary 101) gives
        // (0.1, -0.1, 0.1), so the cube's edge is 0.2.
        for (int i = 0; i < 8; ++i)
            v[i] = MeshVertex{i & 1 ? 0.1f : -0.1f, i & 2 ? 0.1f : -0.1f, i & 4 ? 0.1f : -0.1f,
                              0, 0, -1, 0xFFFFFFFFu, 0, 0, 0, 0};
        mesh->vertexBuffer()->unlock();
    }
    Ref<MeshPart> part = makeRef<MeshPart>();
    // 72 bytes hold 36 16-bit indices. The && means the lock is tried only when the index buffer
    // was created.
    if (part->createIndexBuffer(*benchDisplay()->device(), 36) && part->indexBuffer()->lock(0, 72, &data, 0)) {
        // Twelve triangles, two per cube face, index the eight corners above.
        const std::uint16_t faces[36] = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                         2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
        std::memcpy(data, faces, sizeof faces);
        part->indexBuffer()->unlock();
    }
    // The part draws from the mesh's own vertex buffer rather than a copy.
    part->setVertexBuffer(mesh->vertexBuffer());
    part->setMaterial(makeRef<Material>());
    mesh->addPart(part.get());
    mesh->computeRadius();
    return mesh;
}

// The camera and the light are roots too. After them come 200 roots with four children each,
// either clones of one cube or nulls.
Ref<Scene> makeScene(bool meshes) {
    Ref<Scene> scene = makeRef<Scene>();
    Ref<SceneCamera> camera = makeRef<SceneCamera>();
    camera->setPosition({0, 0, -60});
    scene->addCamera(camera.get());
    scene->addRoot(camera.get());
    Ref<SceneLight> light = makeRef<SceneLight>();
    scene->addLight(light.get());
    scene->addRoot(light.get());
    scene->setUseLighting(true);
    scene->setUseFrustum(true);
    Ref<SceneMesh> cube = meshes ? cubeTemplate() : nullptr;

    // The index varies the phases: index % 17 for position and (index % 5) * 0.1 for rotation.
    auto makeObject = [&](int index) -> Ref<SceneObject> {
        Ref<SceneObject> object;
        if (cube) {
            Ref<SceneMesh> mesh = cube->clone();
            scene->addMesh(mesh.get());
            object = mesh;
        } else {
            Ref<SceneNull> node = makeRef<SceneNull>();
            scene->addNull(node.get());
            object = node;
        }
        object->setPositionChannel(tcbChannel(static_cast<float>(index % 17)).get());
        object->setRotationChannel(tcbChannel(static_cast<float>(index % 5) * 0.1f).get());
        return object;
    };
    int index = 0;
    for (int r = 0; r < kRoots; ++r) {
        Ref<SceneObject> root = makeObject(index++);
        scene->addRoot(root.get());
        // Children are attached through setParent only, so the scene gets exactly 200 roots
        // besides the camera and the light.
        for (int c = 0; c < kChildrenPerRoot; ++c) makeObject(index++)->setParent(root.get());
    }
    return scene;
}

void SceneUpdate(benchmark::State& state) {
    Ref<Scene> scene = makeScene(false);
    FrameContext ctx;
    for (auto _ : state) {
        // Advancing the time makes every update evaluate the channels at a new point.
        ctx.time += 0.02f;
        scene->update(ctx);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
    // The counter is 1,000 objects per iteration, as a rate, then inverted. For example, 50 µs per
    // iteration gives 50 ns per object.
    state.counters["ns_per_object"] = benchmark::Counter(
        static_cast<double>(kObjects), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(SceneUpdate);

void renderLoop(benchmark::State& state, bool meshes) {
    Graphics* graphics = benchDisplay();
    if (!graphics) {
        state.SkipWithError("no device (set SDL_VIDEODRIVER=offscreen LIBGL_ALWAYS_SOFTWARE=1)");
        return;
    }
    Ref<Scene> scene = makeScene(meshes);
    // The draw context is copied once, outside the timed loop.
    const DrawContext draw = *graphics->drawContext();
    FrameContext ctx;
    for (auto _ : state) {
        ctx.time += 0.02f;
        scene->render(draw, ctx);
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void SceneRenderNulls(benchmark::State& state) { renderLoop(state, false); }
BENCHMARK(SceneRenderNulls);

void SceneRenderMeshes(benchmark::State& state) { renderLoop(state, true); }
BENCHMARK(SceneRenderMeshes);

}  // namespace

Graphics* benchDisplay() {
    // The function-local static is initialised on the first call only. On failure the message is
    // printed once, and every later call returns null without trying again.
    static Ref<Graphics> graphics = [] {
        Ref<Graphics> g = makeRef<Graphics>();
        if (g->createDisplay(-1, 640, 480, -1, false, "scene benchmark")) return g;
        std::fprintf(stderr, "scene benchmark: no display, the render benchmarks are skipped\n");
        return Ref<Graphics>();
    }();
    return graphics.get();
}

}  // namespace kelmar

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Any command-line argument the library does not recognise ends the run with status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
