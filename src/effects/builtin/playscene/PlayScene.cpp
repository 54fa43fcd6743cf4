#include "effects/builtin/playscene/PlayScene.h"

#include <cstdio>
#include <string>

#include "base/Text.h"
#include "effects/builtin/ColourProperty.h"
#include "io/FileSystem.h"
#include "scene/lightwave/LightWave5SceneLoader.h"
#include "scene/lightwave/LightWave6SceneLoader.h"
#include "scene/lightwave/LightWaveScene.h"
#include "scene/studio3ds/Studio3DSLoader.h"
#include "timeline/Engine.h"

namespace kelmar {

namespace {

struct Declaration {
    const char* name;
    std::int32_t type;
    std::uint32_t count;
    const char* defaultText;
};

constexpr std::int32_t kFileName = PROP_TEXT | PROP_FILE;

constexpr Declaration kProperties[] = {
    {"filename", kFileName, 1, ""},
    {"speed", PROP_FLOAT, 1, "1"},
    {"mipmaps", PROP_INT, 1, "0"},
    {"activecamera", PROP_INT, 1, "0"},
    {"offset", PROP_FLOAT, 1, "0"},
    {"usezbuffer", PROP_INT, 1, "1"},
    {"uselighting", PROP_INT, 1, "0"},
    {"usefrustum", PROP_INT, 1, "1"},
    {"skyboxmipmaps", PROP_INT, 1, "0"},
    {"skyboxleft", kFileName, 1, ""},
    {"skyboxright", kFileName, 1, ""},
    {"skyboxup", kFileName, 1, ""},
    {"skyboxdown", kFileName, 1, ""},
    {"skyboxfront", kFileName, 1, ""},
    {"skyboxback", kFileName, 1, ""},
    {"usefog", PROP_INT, 1, "0"},
    {"fogcolor", PROP_FLOAT | PROP_COLOR, 4, "0,0,0,0"},
    {"fogmin", PROP_FLOAT, 1, "0"},
    {"fogmax", PROP_FLOAT, 1, "256"},
};

// In the order of skyboxTextures and of the skybox's faces.
constexpr const char* kSkyboxFaces[6] = {"skyboxleft", "skyboxright", "skyboxup",
                                         "skyboxdown", "skyboxfront", "skyboxback"};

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

PlaySceneInstance::PlaySceneInstance(EffectType& type) : EffectInstance(type) {
    for (const Declaration& d : kProperties) properties().declare(d.name, d.type, d.count, d.defaultText);
}

bool PlaySceneInstance::load() {
    const std::string_view fileName = properties().getText("filename");
    if (fileName.empty()) return true;
    if (!loadScene(fileName, textureParams(properties().getInt("mipmaps")))) return false;
    if (!scene_) return true;
    loadSkybox();
    scene_->setUseZBuffer(properties().getInt("usezbuffer") != 0);
    scene_->setUseLighting(properties().getInt("uselighting") != 0);
    scene_->setUseFrustum(properties().getInt("usefrustum") != 0);
    if (properties().getInt("usefog") != 0) {
        auto fog = makeRef<Fog>();
        setFogFromProperties(*fog);
        scene_->setFog(fog.get());
    }
    return true;
}

bool PlaySceneInstance::loadScene(std::string_view fileName, const TextureLoadParams& params) {
    const std::string name(fileName);
    const std::string_view extension = extensionOf(name);
    if (equalsIgnoreCase(extension, ".lws")) return loadLightWaveScene(name, params);
    if (equalsIgnoreCase(extension, ".3ds")) {
        Engine& engine = effectType().engine();
        auto loader = makeRef<Studio3DSLoader>();
        if (loader->load(engine.fileSystem(), name))
            scene_ = loader->build(engine.fileSystem(), engine.textureManager(), params);
    }
    return true;
}

// The two generations of LightWave scene text have loaders of their own; the
// version on the scene's second line says which reads it. The text is read
// once (from the archive that means unpacking it) and handed to that loader.
bool PlaySceneInstance::loadLightWaveScene(const std::string& fileName, const TextureLoadParams& params) {
    Engine& engine = effectType().engine();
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

void PlaySceneInstance::loadSkybox() {
    for (const char* face : kSkyboxFaces)
        if (properties().getText(face).empty()) return;
    Engine& engine = effectType().engine();
    TextureManager* textures = engine.textureManager();
    if (!textures) return;
    const TextureLoadParams params = textureParams(properties().getInt("skyboxmipmaps"));
    for (std::size_t i = 0; i < 6; ++i)
        skyboxTextures_[i] = textures->loadTexture(engine.fileSystem(), properties().getText(kSkyboxFaces[i]), params);
    skybox_ = makeRef<Skybox>();
    skybox_->setLeft(skyboxTextures_[0].get());
    skybox_->setRight(skyboxTextures_[1].get());
    skybox_->setUp(skyboxTextures_[2].get());
    skybox_->setDown(skyboxTextures_[3].get());
    skybox_->setFront(skyboxTextures_[4].get());
    skybox_->setBack(skyboxTextures_[5].get());
    scene_->setSkybox(skybox_.get());
}

void PlaySceneInstance::setFogFromProperties(Fog& fog) const {
    const PropertySet& p = properties();
    fog.setColour(colourProperty(p, "fogcolor"));
    fog.setStart(p.getFloat("fogmin"));
    fog.setEnd(p.getFloat("fogmax"));
}

void PlaySceneInstance::frameUpdate(const FrameContext&) {
    if (scene_ && scene_->fog() && properties().getInt("usefog") != 0) setFogFromProperties(*scene_->fog());
}

Ref<EffectInstance> PlaySceneEffect::createInstance() { return makeRef<PlaySceneInstance>(*this); }

void PlaySceneEffect::render(const FrameContext* context, EffectInstance* instance) {
    if (!context || !instance) return;
    auto& play = static_cast<PlaySceneInstance&>(*instance);
    Scene* scene = play.scene();
    if (!scene) return;
    const PropertySet& p = play.properties();
    scene->setActiveCamera(p.getInt("activecamera"));
    FrameContext sceneContext{context->pass, p.getFloat("speed") * context->time + p.getFloat("offset"),
                              context->delta};
    scene->render(sceneContext);
}

}  // namespace kelmar
