#include "effects/builtin/playscene/PlayScene.h"

#include <cstdio>
#include <string>

#include "base/Text.h"
#include "io/FileSystem.h"
#include "scene/lightwave/LightWave5SceneLoader.h"
#include "scene/lightwave/LightWave6SceneLoader.h"
#include "scene/lightwave/LightWaveScene.h"
#include "scene/studio3ds/Studio3DSLoader.h"
#include "timeline/Engine.h"

namespace kelmar {

namespace {

// n extra mip levels when n > 0, else a single level.
TextureLoadParams textureParams(std::int32_t extraLevels) {
    if (extraLevels > 0) return TextureLoadParams(0xFFFFFFFF, 0xFFFFFFFF, static_cast<std::uint32_t>(extraLevels));
    return TextureLoadParams(0xFFFFFFFF, 0, 0);
}

// From the last '.', or empty.
std::string_view extensionOf(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    return dot == std::string_view::npos ? std::string_view{} : fileName.substr(dot);
}

template <class Loader>
Ref<Scene> buildLightWaveScene(Engine& engine, const std::string& fileName, std::string_view text,
                               const TextureLoadParams& params) {
    auto loader = makeRef<Loader>();
    loader->loadText(fileName, text);
    return loader->build(engine.fileSystem(), engine.textureManager(), params);
}

}  // namespace

bool PlayScene::load() {
    scene_ = nullptr;
    skybox_ = nullptr;
    skyboxTextures_ = {};
    const std::string_view fileName = fileName_.text();
    if (fileName.empty()) return true;
    if (!loadScene(fileName, textureParams(mipmaps_.i()))) return false;
    if (!scene_) return true;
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

bool PlayScene::loadScene(std::string_view fileName, const TextureLoadParams& params) {
    const std::string name(fileName);
    const std::string_view extension = extensionOf(name);
    if (equalsIgnoreCase(extension, ".lws")) return loadLightWaveScene(name, params);
    if (equalsIgnoreCase(extension, ".3ds")) {
        Engine& engine = this->engine();
        auto loader = makeRef<Studio3DSLoader>();
        if (loader->load(engine.fileSystem(), name))
            scene_ = loader->build(engine.fileSystem(), engine.textureManager(), params);
    }
    return true;
}

// The two generations of LightWave scene text have loaders of their own; the
// version on the scene's second line says which reads it. The text is read
// once (from the archive that means unpacking it) and handed to that loader.
bool PlayScene::loadLightWaveScene(const std::string& fileName, const TextureLoadParams& params) {
    Engine& engine = this->engine();
    std::vector<unsigned char> bytes;
    std::string problem;
    if (!engine.readMediaFile(fileName, bytes, problem)) {
        std::fprintf(stderr, "%s: cannot open the scene file: %s\n", fileName.c_str(), problem.c_str());
        return false;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const int version = lightWaveSceneVersion(text);
    if (version == 1 || version == 2) {
        scene_ = buildLightWaveScene<LightWave5SceneLoader>(engine, fileName, text, params);
    } else if (version >= 3 && version <= 5) {
        scene_ = buildLightWaveScene<LightWave6SceneLoader>(engine, fileName, text, params);
    } else {
        std::fprintf(stderr, "%s: not a LightWave scene of a version this player reads\n", fileName.c_str());
        return false;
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
