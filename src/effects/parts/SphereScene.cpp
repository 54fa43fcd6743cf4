/*
 * Loads the sphere scene and, for each instance, copies the script's blend, colour and fog into
 * it. update writes the properties into the scene, while render only maps the instance's time and
 * draws.
 */
#include "effects/parts/SphereScene.h"

#include <algorithm>
#include <cstdio>

#include "scene/Fog.h"
#include "scene/MeshVertex.h"

namespace kelmar {

namespace {

// The colour as the device packs it, each component held to 0..1 first. The
// usual packing multiplies by 255 and truncates with no clamp, so a script
// value out of range spills into the neighbouring channels and gives a
// colour nobody asked for.
std::uint32_t packClamped(const PropertyHandle& colour) {
    // Each component is held to 0..1 before packing: 1.2 becomes 1 and -0.1 becomes 0.
    auto unit = [&](std::uint32_t i) { return std::clamp(colour.f(i), 0.0f, 1.0f); };
    return packColor(ColorF::fromRgba(unit(0), unit(1), unit(2), unit(3)));
}

}  // namespace

SphereScene::SphereScene(const EffectInstance& instance)
    : speed_(declaredProperty(instance, "speed")), offset_(declaredProperty(instance, "offset")), blend_(declaredProperty(instance, "blend")),
      colour_(declaredProperty(instance, "color")),
      fog_(declaredProperty(instance, "fogcolor"), declaredProperty(instance, "fogmin"),
           declaredProperty(instance, "fogmax")) {}

Ref<Scene> SphereScene::load(AssetCache& assets) {
    Ref<Scene> scene = assets.scene(kFile, TextureLoadParams::single());
    if (!scene) return nullptr;
    // These switches are fixed for the scene. The initial fog is white from 150 to 200, the fogmin
    // and fogmax defaults, until update sets it from the properties.
    scene->setUseFrustum(false);
    scene->setUseLighting(false);
    scene->setUseZBuffer(false);
    auto fog = makeRef<Fog>();
    fog->setColour(ColorF{1, 1, 1, 1});
    fog->setStart(150.0f);
    fog->setEnd(200.0f);
    scene->setFog(fog);
    // A scene lacking a material or a mesh is still returned, and update skips the part it cannot
    // reach.
    if (scene->materials().empty() || scene->meshes().empty())
        std::fprintf(stderr, "%s: %zu material(s) and %zu mesh(es); blending and colour are left out\n", kFile,
                     scene->materials().size(), scene->meshes().size());
    return scene;
}

void SphereScene::update(Scene& scene) const {
    // The blend goes to the first material on every call. Vertex colours are written only while
    // blend is not 0, so with blend 0 the mesh keeps the colours last written.
    const std::int32_t blend = blend_.i();
    if (!scene.materials().empty()) scene.materials().front()->setBlendMode(blend);
    if (blend != 0 && !scene.meshes().empty()) {
        VertexBuffer* buffer = scene.meshes().front()->vertexBuffer();
        void* data = nullptr;
        // The colour is packed once and written into every vertex of the first mesh. If the lock
        // fails, the colours stay as they were.
        if (buffer && buffer->lock(0, 0, &data, 0)) {
            const std::uint32_t colour = packClamped(colour_);
            auto* vertices = static_cast<MeshVertex*>(data);
            for (std::uint32_t i = 0, n = buffer->vertexCount(); i < n; ++i) vertices[i].colour = colour;
            buffer->unlock();
        }
    }
    fog_.update(scene);
}

void SphereScene::render(Scene& scene, const FrameContext& context) const {
    // The copy keeps the pass and delta: with offset 2, t 3 and speed 0.5 the scene time is 2.5.
    FrameContext sceneContext = context;
    sceneContext.time = sceneTime(context.time);
    scene.render(sceneContext);
}

}  // namespace kelmar
