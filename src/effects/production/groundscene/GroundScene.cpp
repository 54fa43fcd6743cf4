/*
 * Loads a scene file named by the script and applies the scene settings. When the scene has a
 * second mesh, code takes that mesh over: its keyed rotation and scale are dropped, a wobble is
 * captured and a stencil outline is attached. Each frame updates the fog, then applies the wobble
 * and a roll about z at the frame time. Render hands the scene to a render step that maps time as
 * scale then offset.
 */
#include "effects/production/groundscene/GroundScene.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "effects/parts/StencilOutline.h"
#include "scene/SceneFiles.h"
#include "scene/lightwave/LightWaveScene.h"

namespace kelmar {

namespace {

constexpr OutlineStyle kGroundOutline{1.0f, 1.02f, false};

}  // namespace

Vec4 GroundScene::rollAt(float t) {
    // Example: at t = 0 the roll is 0, giving (0, 0, 0, 1); the angle swings between -40 and 40
    // radians over about 251 s, and the quaternion holds the sine and cosine of half of it.
    const float roll = 40.0f * std::sin(0.025f * t);
    return Vec4{0.0f, 0.0f, std::sin(roll * 0.5f), std::cos(roll * 0.5f)};
}

// LightWave scenes of version 2 were never read by this effect: they fail.
// The usual rule reads only versions 1 and 3 and fails the others; LightWave
// 7 and later write versions 4 and 5, which the LightWave 6 reader reads
// well, so those play too.
Ref<Scene> GroundScene::loadScene(const std::string& fileName) const {
    const TextureLoadParams params = settings_.textureParams();
    const SceneSources sources{assets().media(), assets().textures()};
    // Other formats go straight to the generic loader; only LightWave text is read first so its
    // version can be checked.
    if (!isLightWaveSceneName(fileName)) return loadSceneFile(sources, fileName, params);
    const std::optional<std::string> text = readSceneText(sources, fileName);
    if (!text) return nullptr;
    if (lightWaveSceneVersion(*text) == 2) {
        std::fprintf(stderr, "%s: LightWave scene version 2, which groundscene does not read\n", fileName.c_str());
        return nullptr;
    }
    return buildLightWaveScene(sources, fileName, *text, params);
}

bool GroundScene::load() {
    scene_ = nullptr;
    wobble_ = MeshWobble(kWobble);
    const std::string fileName(settings_.fileName());
    if (fileName.empty()) {
        std::fputs("groundscene: no \"filename\" given, nothing to draw\n", stderr);
        return false;
    }
    Ref<Scene> scene = loadScene(fileName);
    if (!scene) return false;
    settings_.apply(engine(), *scene);
    scene_ = scene;
    // The size test comes first so capture never indexes past a scene with one mesh; a failed
    // capture also leaves the scene drawn unchanged.
    if (scene->meshes().size() <= kWobbledMesh || !wobble_.capture(*scene->meshes()[kWobbledMesh])) {
        std::fprintf(stderr, "%s: %zu mesh(es), no second mesh to wobble and outline; the scene is drawn as it is\n",
                     fileName.c_str(), scene->meshes().size());
        return true;
    }
    SceneMesh& mesh = *wobble_.mesh();
    mesh.setRotationChannel(nullptr);
    mesh.setScaleChannel(nullptr);
    mesh.setRenderCallback(stencilOutline(kGroundOutline));
    return true;
}

void GroundScene::frameUpdate(const FrameContext& context) {
    settings_.updateFog(*scene_);
    if (SceneMesh* mesh = wobble_.mesh()) {
        wobble_.apply(context.time);
        mesh->setRotation(rollAt(context.time));
    }
}

void GroundScene::render(const FrameContext& context) {
    renderStep_.render(*scene_, context);
}

}  // namespace kelmar
