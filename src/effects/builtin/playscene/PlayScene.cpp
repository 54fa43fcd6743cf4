#include "effects/builtin/playscene/PlayScene.h"

#include "io/FileSystem.h"

namespace kelmar {

namespace {

// n extra mip levels when n > 0, else a single level.
TextureLoadParams textureParams(std::int32_t extraLevels) {
    if (extraLevels > 0) return TextureLoadParams(0xFFFFFFFF, 0xFFFFFFFF, static_cast<std::uint32_t>(extraLevels));
    return TextureLoadParams(0xFFFFFFFF, 0, 0);
}

}  // namespace

bool PlayScene::load() {
    scene_ = nullptr;
    skybox_ = nullptr;
    skyboxTextures_ = {};
    const std::string_view fileName = fileName_.text();
    if (fileName.empty()) return true;
    scene_ = loadSceneFile(sceneSources(), fileName, textureParams(mipmaps_.i()));
    // A LightWave scene that cannot be read fails the load; any other file
    // without a scene simply draws nothing.
    if (!scene_) return !isLightWaveSceneName(fileName);
    loadSkybox();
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

void PlayScene::loadSkybox() {
    for (const PropertyHandle& face : skyboxFaces_)
        if (face.text().empty()) return;
    Engine& engine = this->engine();
    TextureManager* textures = engine.textureManager();
    if (!textures) return;
    const TextureLoadParams params = textureParams(skyboxMipmaps_.i());
    for (std::size_t i = 0; i < 6; ++i)
        skyboxTextures_[i] = textures->loadTexture(engine.fileSystem(), skyboxFaces_[i].text(), params);
    skybox_ = makeRef<Skybox>();
    skybox_->setLeft(skyboxTextures_[0].get());
    skybox_->setRight(skyboxTextures_[1].get());
    skybox_->setUp(skyboxTextures_[2].get());
    skybox_->setDown(skyboxTextures_[3].get());
    skybox_->setFront(skyboxTextures_[4].get());
    skybox_->setBack(skyboxTextures_[5].get());
    scene_->setSkybox(skybox_.get());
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
