#include "effects/production/electricbolt/ElectricBolt.h"

#include <cstdio>

#include "effects/parts/SceneParticles.h"
#include "effects/production/electricbolt/Bolt.h"
#include "scene/SceneFiles.h"

namespace kelmar {

namespace {

// Added by the source's own colour: bright parts glow, dark parts vanish.
constexpr std::int32_t kGlowBlend = BLEND_ADD_COLOUR;

// How the two spun meshes turn, radians per second about x, y and z.
constexpr Vec3 kSpin[2] = {{0.4f, -0.31f, 0.23f}, {-0.1f, 0.11f, -0.09f}};

}  // namespace

bool ElectricBolt::load() {
    scene_ = nullptr;
    spun_ = {};
    Ref<Scene> scene = assets().scene(kSceneFile, TextureLoadParams::mipmapped(7));
    if (!scene) return false;
    Ref<gpu::Texture> sprite = loadTexture(kParticleFile, TextureLoadParams::single());
    if (!sprite) return false;

    scene->setUseLighting(false);
    scene->setUseZBuffer(false);
    const std::size_t meshes = scene->meshes().size();
    if (scene->materials().empty() || meshes < 2)
        std::fprintf(stderr, "%s: %zu material(s) and %zu mesh(es) where the effect expects at least 1 and 2; "
                     "drawing what there is\n", kSceneFile, scene->materials().size(), meshes);
    if (!scene->materials().empty()) scene->materials()[0]->setBlendMode(kGlowBlend);
    // Only frameUpdate turns the spun meshes; they keep their other motions.
    for (std::size_t i = 0; i < meshes && i < spun_.size(); ++i) {
        scene->meshes()[i]->setRotationChannel(nullptr);
        spun_[i] = TurnedMesh(scene->meshes()[i].get());
    }

    Ref<Material> boltMaterial = glowingSpriteMaterial(sprite);
    addBolts(*scene, boltMaterial);
    scene_ = scene;
    return true;
}

void ElectricBolt::addBolts(Scene& scene, const Ref<Material>& material) {
    for (int i = 0; i < kBoltCount; ++i) {
        Ref<Bolt> bolt = makeRef<Bolt>(random());
        bolt->allocate(Bolt::kParticleCount);
        bolt->setPointSize(1.0f);
        bolt->initialiseAll();
        bolt->setMaterial(material);
        scene.addParticleSystem(bolt);
        scene.addRoot(bolt);
        // A random direction out of the centre.
        const float rz = random().range(-4.0f, 4.0f);
        const float ry = random().range(-4.0f, 4.0f);
        const float rx = random().range(-3.0f, 3.0f);
        bolt->setRotation({rx, ry, rz, 0.0f});
    }
}

void ElectricBolt::frameUpdate(const FrameContext& context) {
    if (!scene_) return;  // never loaded
    spin(context.delta);
}

void ElectricBolt::settle(const FrameContext& context) {
    spin(context.delta);
    // Animating the scene makes the bolts crackle, drawing from the random
    // sequence as a drawn frame does.
    FrameContext sceneContext = context;
    scene_->update(sceneContext);
}

void ElectricBolt::spin(float seconds) {
    for (std::size_t i = 0; i < spun_.size(); ++i) spun_[i].turn(kSpin[i] * seconds);
}

void ElectricBolt::rewind() {
    for (TurnedMesh& mesh : spun_) mesh.rewind();
}

void ElectricBolt::render(const FrameContext& context) {
    if (!scene_) return;
    FrameContext sceneContext = context;
    scene_->render(sceneContext);
}

}  // namespace kelmar
