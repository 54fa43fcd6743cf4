#include "effects/builtin/playscene/PlayScene.h"

#include "io/FileSystem.h"

namespace kelmar {

bool PlayScene::load() {
    scene_ = nullptr;
    skybox_ = nullptr;
    const std::string_view fileName = fileName_.text();
    if (fileName.empty()) return true;
    scene_ = loadSceneFile(sceneSources(), fileName, TextureLoadParams::withExtraLevels(mipmaps_.i()));
    // A LightWave scene that cannot be read fails the load; any other file
    // without a scene simply draws nothing.
    if (!scene_) return !isLightWaveSceneName(fileName);
    skybox_ = loadSkybox(engine(), skyboxFaces_, skyboxMipmaps_.i());
    scene_->setSkybox(skybox_.get());
    scene_->setUseZBuffer(useZBuffer_.on());
    scene_->setUseLighting(useLighting_.on());
    scene_->setUseFrustum(useFrustum_.on());
    if (useFog_.on()) {
        auto fog = makeRef<Fog>();
        setFogFromProperties(*fog);
        scene_->setFog(fog.get());
    }
    return true;
}

void PlayScene::setFogFromProperties(Fog& fog) const {
    fog.setColour(fogColour_.colour());
    fog.setStart(fogMin_.f());
    fog.setEnd(fogMax_.f());
}

void PlayScene::frameUpdate(const FrameContext&) {
    if (scene_ && scene_->fog() && useFog_.on()) setFogFromProperties(*scene_->fog());
}

void PlayScene::render(const FrameContext& context) {
    if (!scene_) return;
    scene_->setActiveCamera(activeCamera_.i());
    FrameContext sceneContext{context.pass, speed_.f() * context.time + offset_.f(), context.delta};
    scene_->render(sceneContext);
}

}  // namespace kelmar
