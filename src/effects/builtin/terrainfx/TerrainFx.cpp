/*
 * Builds a private lit scene once in load() (light, camera, terrain from a height map and
 * textures, optional fog and a sky box), then each frame re-places the camera, rescales the
 * terrain and updates the fog from the properties before rendering that scene. frameUpdate() and
 * render() do nothing until load() has made the scene.
 */
#include "effects/builtin/terrainfx/TerrainFx.h"

#include "gfx/TextureManager.h"
#include "platform/math/Angles.h"

namespace kelmar {

namespace {
// The sun: a directional light turned 25 degrees about y from +z, so it
// grazes flat ground and lights the slopes that face it.
constexpr float kLightTurn = 0.43633232f;
}  // namespace

bool TerrainFx::load() {
    scene_ = makeRef<Scene>();
    scene_->setUseLighting(true);
    scene_->setUseFrustum(false);
    scene_->setUseZBuffer(true);

    auto light = makeRef<SceneLight>();
    light->setLightType(gpu::LightType::Directional);
    light->setPosition(Vec3{0.0f, 10.0f, 0.0f});
    light->setRotation(Vec4{0.0f, kLightTurn, 0.0f, 0.0f});
    scene_->addLight(light);
    scene_->addRoot(light);

    camera_ = makeRef<SceneCamera>();
    scene_->addCamera(camera_);
    scene_->addRoot(camera_);
    // Placed right away, so the camera holds the property values before any frame update.
    placeCamera();

    terrain_ = makeRef<Terrain>();
    terrain_->setStride(stride_.f());
    terrain_->setTile(tile_.f());
    terrain_->setMaxHeight(maxHeight_.f());
    terrain_->setScale(scale_.vec3());

    Engine& engine = this->engine();
    TextureManager* textures = engine.assets().textures();
    // A named height map fails the load when there is no texture manager or the map cannot be
    // read; with no name the terrain is built without one.
    if (!heightmap_.text().empty() &&
        (!textures || !terrain_->loadHeightmap(*textures, heightmap_.text())))
        return false;
    if (textures) {
        // Ground texture first, then the reflection map; empty names are skipped.
        for (const PropertyHandle* map : {&textureMap_, &reflectionMap_})
            if (!map->text().empty()) terrain_->addTerrainTexture(*textures, map->text());
    }
    terrain_->build();
    scene_->addTerrain(terrain_);
    scene_->addRoot(terrain_);

    if (useFog_.on()) scene_->setFog(fog_.makeFog());
    Ref<Skybox> skybox = loadSkybox(engine, skyboxFaces_, skyboxMipmaps_.i());
    scene_->setSkybox(skybox);
    return true;
}

void TerrainFx::placeCamera() {
    // Degrees to radians: the default 45 about y becomes about 0.785.
    const Vec3 rotation = cameraRotation_.vec3() * kRadiansPerDegree;
    camera_->setPosition(cameraPosition_.vec3());
    camera_->setRotation(Vec4{rotation.x, rotation.y, rotation.z, 0.0f});
    camera_->setFov(fieldOfView_.f() * kRadiansPerDegree);
}

void TerrainFx::frameUpdate(const FrameContext&) {
    if (!scene_) return;
    placeCamera();
    terrain_->setScale(scale_.vec3());
    if (useFog_.on()) fog_.update(*scene_);
}

void TerrainFx::render(const FrameContext& context) {
    if (!scene_) return;
    FrameContext sceneContext = context;
    scene_->render(sceneContext);
}

}  // namespace kelmar
