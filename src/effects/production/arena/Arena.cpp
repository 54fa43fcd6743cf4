/*
 * Builds and drives the "arena" stage: one shared scene with a sky box, an optional fog, a ring of
 * rising particles and a helper null whose render callback draws three monks from one skinned
 * model. The first instance to load builds the stage through SharedByInstances; the others get the
 * same stage. Each frame the fog follows the properties, and render and settle go through a
 * SceneRenderStep on the shared scene.
 */
#include "effects/production/arena/Arena.h"

#include <cstdio>

#include "effects/production/arena/RingParticles.h"
#include "effects/parts/SceneParticles.h"
#include "gfx/TextureManager.h"
#include "platform/math/Angles.h"
#include "scene/Fog.h"

namespace kelmar {

namespace {

// The number of particle slots allocated for the ring.
constexpr int kParticleCount = 5000;

// The emitter's ranges are filled in before initialiseAll. RingParticles::initParticle reads
// lifetime, height, velocity and acceleration from them, while the ring radius and scatter replace
// the x and z position ranges. Because the height range is 0 to 0, every particle is born at the
// system's height, then rises at 0.21 to 1.55 units per second.
void addRingParticles(Scene& scene, Random& random, Material* material) {
    Ref<RingParticles> particles = makeRef<RingParticles>(random);
    particles->allocate(kParticleCount);
    particles->setPointSize(0.04f);
    ParticleEmitter& e = particles->emitter();
    e.lifeMin = 0.1f;
    e.lifeMax = 0.55f;
    e.positionMin = {-1.5f, 0.0f, -1.5f};
    e.positionMax = {1.5f, 0.0f, 1.5f};
    e.velocityMin = {0.0f, 0.21f, 0.0f};
    e.velocityMax = {0.0f, 1.55f, 0.0f};
    e.accelerationMin = {0.0f, 0.2f, 0.0f};
    e.accelerationMax = {0.0f, 0.7f, 0.0f};
    e.colourMiddle = ColorF::fromRgba(1, 1, 1, 1);
    e.colourEnds = ColorF::fromRgba(0, 0, 0, 1);
    particles->initialiseAll();
    particles->setMaterial(material);
    scene.addParticleSystem(particles.get());
    scene.addRoot(particles.get());
    // This lifts the ring 0.15 above the scene origin.
    particles->setPosition({0.0f, 0.15f, 0.0f});
}

}  // namespace

// One model is posed three times by moving it and changing ctx.time, which picks the walk pose.
// sceneTime is kept so that ctx.time can be put back at the end, and later drawing in the same
// frame sees the true scene time.
void ArenaStage::drawMonks(FrameContext& ctx) {
    const float sceneTime = ctx.time;
    monk->setScale(1.0f, 1.0f, 1.0f);
    for (int i = 0; i < 2; ++i) {
        // The second monk runs ahead of the first (also when the first is missing).
        if (i == 1) ctx.time += Arena::kSecondMonkAhead;
        const SceneObject* place = monkNulls[i].get();
        // A null missing from the scene skips that monk only; the time shift above has already
        // been applied.
        if (!place) continue;
        monk->setPosition(place->position().x, place->position().y, place->position().z);
        monk->setRotation(place->rotation().x, place->rotation().y, place->rotation().z);
        monk->draw(ctx);
    }
    // The third stands at the centre in its first pose, turned a quarter right.
    ctx.time = 0.0f;
    monk->setPosition(0.0f, 0.0f, 0.0f);
    monk->setRotation(0.0f, kPi / 4, 0.0f);
    monk->draw(ctx);
    ctx.time = sceneTime;
}

// acquire runs the lambda only when no stage exists yet, so `built` tells whether this instance
// made the stage. A stage built without a monk model fails this load, but it stays shared, and
// later instances, with `built` false, load successfully.
bool Arena::load() {
    bool built = false;
    stage_ = shared().stage.acquire([&] {
        built = true;
        return buildStage();
    });
    if (!stage_) return false;
    return !built || stage_->monk;
}

std::shared_ptr<ArenaStage> Arena::buildStage() const {
    auto stage = std::make_shared<ArenaStage>();
    // If the scene file cannot be read, this returns null, and load fails without keeping any
    // stage.
    stage->scene = assets().scene(kSceneFile, TextureLoadParams::mipmapped(7));
    if (!stage->scene) return nullptr;
    Scene& scene = *stage->scene;
    scene.setUseFrustum(true);
    scene.setUseLighting(true);
    scene.setUseZBuffer(true);
    scene.setFog(nullptr);  // the script's fog or none, never the file's

    const TextureLoadParams pictureParams = TextureLoadParams::single();
    if (TextureManager* textures = assets().textures()) {
        Ref<Skybox> sky = Skybox::load(*textures,
                                       {"media/ground_left.tga", "media/ground_right.tga", "media/ground_up.tga",
                                        "media/ground_up.tga", "media/ground_front.tga", "media/ground_back.tga"},
                                       pictureParams);
        scene.setSkybox(sky.get());
    }
    // The fog is created once, from the usefog value of the instance that builds the stage.
    if (useFog_.on()) scene.setFog(fog_.makeFog());
    Ref<Material> sprite = glowingSpriteMaterial(loadTexture(kParticleFile, pictureParams));
    addRingParticles(scene, random(), sprite.get());

    Ref<SceneNull> helper = makeRef<SceneNull>();
    helper->setName("the monk helper");
    scene.addNull(helper.get());
    scene.addRoot(helper.get());

    for (int i = 0; i < 2; ++i) {
        // The monk nulls are looked up by name among objects of the null kind. A null that is not
        // found stays empty, and drawMonks skips it.
        stage->monkNulls[i] = scene.findObject(kMonkNullNames[i], KIND_NULL);
        if (!stage->monkNulls[i])
            std::fprintf(stderr, "%s: no null \"%s\"; that monk is left out\n", kSceneFile, kMonkNullNames[i]);
    }
    // The stage owns the scene that owns the null, so the callback's pointer
    // never outlives what it points at.
    // A monk file that is not there is no failure: the model stays empty and
    // the callback draws nothing.
    stage->monk = assets().model(kMonkFile);
    if (stage->monk) {
        stage->monk->setSpeed(kMonkSpeed);
        ArenaStage* drawn = stage.get();
        helper->setRenderCallback([drawn](SceneObject&, FrameContext& ctx) {
            // Only pass 0 draws the monks, so they are drawn once per frame however many passes
            // the scene renders.
            if (ctx.pass == 0) drawn->drawMonks(ctx);
        });
    }
    return stage;
}

void Arena::frameUpdate(const FrameContext&) {
    if (useFog_.on()) fog_.update(*stage_->scene);
}

// Scene time is speed × local time + offset. For example, speed 2, local time 3 s and offset 1
// give 7 s.
void Arena::render(const FrameContext& context) { step_.render(*stage_->scene, context); }

void Arena::settle(const FrameContext& context) { step_.settle(*stage_->scene, context); }

}  // namespace kelmar
