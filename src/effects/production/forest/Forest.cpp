/*
 * Builds one lit, fogged, sky-boxed scene with a particle system, and load acquires it from a slot
 * shared by all instances, passing buildScene as the builder. Each frame, frameUpdate feeds the
 * fog properties to the scene. Then render, or settle for skipped frames, shows or hides the
 * particles by local time and hands the scene to a render step that maps time as offset then
 * scale.
 */
#include "effects/production/forest/Forest.h"

#include "effects/parts/SceneParticles.h"
#include "effects/parts/SharedScene.h"
#include "gfx/TextureManager.h"
#include "platform/math/Angles.h"
#include "scene/Fog.h"

namespace kelmar {

namespace {

constexpr int kParticleCount = 5000;

// A white point light and a white light shining straight down, both without
// ambient colour, five units behind the origin.
void addLights(Scene& scene) {
    // Both lights are built the same way; only the directional one gets a rotation, which a point
    // light would not use.
    for (const gpu::LightType type : {gpu::LightType::Point, gpu::LightType::Directional}) {
        Ref<SceneLight> light = makeRef<SceneLight>();
        light->setLightType(type);
        light->setAmbientColour(ColorF::fromRgba(0, 0, 0, 1));
        light->setDiffuseColour(ColorF::fromRgba(1, 1, 1, 1));
        if (type == gpu::LightType::Directional) light->setRotation({kPi / 2, 0.0f, 0.0f, 1.0f});  // pitched to look down -y
        light->setPosition({0.0f, 0.0f, -5.0f});
        light->setRange(400.0f);
        light->setFalloff(8.0f);
        light->setAttenuation0(0.0f);
        light->setAttenuation1(0.0f);
        light->setAttenuation2(0.0f);
        scene.addLight(light.get());
        scene.addRoot(light.get());
    }
}

}  // namespace

bool Forest::load() {
    // Load succeeds only when a scene comes back from the shared slot.
    scene_ = shared().scene.acquire([this] { return shareScene(buildScene()); });
    return scene_ != nullptr;
}

Ref<Scene> Forest::buildScene() const {
    Ref<Scene> scene = assets().scene(kSceneFile, TextureLoadParams::mipmapped(7));
    // An unreadable scene file ends the build with null.
    if (!scene) return nullptr;
    scene->setUseFrustum(true);
    scene->setUseLighting(true);
    scene->setUseZBuffer(true);
    addLights(*scene);

    // Until the first frame gives the script's values.
    Ref<Fog> fog = makeRef<Fog>();
    fog->setColour(ColorF::fromRgba(1, 1, 1, 1));
    fog->setStart(150.0f);
    fog->setEnd(200.0f);
    scene->setFog(fog.get());

    // The six sky faces and the particle sprite all load with single-level texture parameters.
    const TextureLoadParams faceParams = TextureLoadParams::single();
    // Without a texture manager the scene is built with no sky box.
    if (TextureManager* textures = assets().textures()) {
        Ref<Skybox> sky = Skybox::load(*textures,
                                       {"media/forest_left.tga", "media/forest_right.tga", "media/forest_up.tga",
                                        "media/forest_up.tga", "media/forest_front.tga", "media/forest_back.tga"},
                                       faceParams);
        scene->setSkybox(sky.get());
    }

    Ref<EmitterParticles> particles = makeRef<EmitterParticles>(random());
    // Room for 5,000 particles; initialiseAll runs only after the emitter ranges below are filled
    // in.
    particles->allocate(kParticleCount);
    particles->setPointSize(0.15f);
    ParticleEmitter& e = particles->emitter();
    e.lifeMin = 0.5f;
    e.lifeMax = 1.5f;
    e.positionMin = {-5.4f, 0.0f, -5.4f};
    e.positionMax = {5.4f, 0.0f, 5.4f};
    e.velocityMin = {-0.02f, -0.222f, -0.02f};
    e.velocityMax = {0.02f, -2.11f, 0.02f};
    e.accelerationMin = {0.0f, -0.18f, 0.0f};
    e.accelerationMax = {0.0f, -0.002f, 0.0f};
    e.colourMiddle = ColorF::fromRgba(1, 1, 1, 1);
    e.colourEnds = ColorF::fromRgba(0, 0, 0, 1);
    particles->initialiseAll();
    Ref<Material> sprite = glowingSpriteMaterial(loadTexture(kParticleFile, faceParams));
    particles->setMaterial(sprite.get());
    // Added glow: fogged, each sprite would turn into a square of the fog's
    // colour with distance instead of fading away.
    particles->setNoFog(true);
    scene->addParticleSystem(particles.get());
    scene->addRoot(particles.get());
    return scene;
}

void Forest::frameUpdate(const FrameContext&) {
    fog_.update(*scene_);
}

void Forest::render(const FrameContext& context) {
    // Visibility is set before the render step, so the frame that crosses two seconds already
    // draws the particles.
    placeParticles();
    step_.render(*scene_, context);
}

void Forest::settle(const FrameContext& context) {
    // Settle applies the same placement as render, so stepping through skipped frames leaves the
    // particles in the same state drawing would.
    placeParticles();
    step_.settle(*scene_, context);
}

void Forest::placeParticles() {
    // Only the first particle system is handled, and a scene with none is left alone.
    if (!scene_->particleSystems().empty()) {
        // Hidden rather than sent far away: the same picture without drawing
        // 5,000 points nobody sees. They keep falling meanwhile.
        SceneObject& particles = *scene_->particleSystems().front();
        // The comparison is strict: at exactly 2.0 s of local time the particles are still hidden,
        // and at 2.01 s they show.
        const bool shown = localTime > kParticlesAfter;
        particles.setHidden(!shown);
        if (shown) {
            particles.setPosition(kParticlePlace);
            particles.setScale({1.0f, 1.0f, 1.0f});
        }
    }
}

}  // namespace kelmar
