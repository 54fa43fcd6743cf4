#include "effects/builtin/playscene/PlayScene.h"

#include "scene/SceneFiles.h"

namespace kelmar {

bool PlayScene::load() {
    scene_ = nullptr;
    const std::string_view fileName = settings_.fileName();
    if (fileName.empty()) return true;
    scene_ = assets().scene(fileName, settings_.textureParams());
    // A LightWave scene that cannot be read fails the load; any other file
    // without a scene simply draws nothing.
    if (!scene_) return !isLightWaveSceneName(fileName);
    settings_.apply(engine(), *scene_);
    return true;
}

void PlayScene::frameUpdate(const FrameContext&) {
    if (scene_) settings_.updateFog(*scene_);
}

void PlayScene::render(const FrameContext& context) {
    if (scene_) step_.render(*scene_, context);
}

}  // namespace kelmar
