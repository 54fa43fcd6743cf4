#include "scene/AssetCache.h"

#include <algorithm>

#include "base/Text.h"
#include "scene/SceneFiles.h"

namespace kelmar {

std::string AssetCache::keyOf(std::string_view name) {
    std::string key = toLowerAscii(name);
    std::replace(key.begin(), key.end(), '\\', '/');
    return key;
}

Ref<Scene> AssetCache::scene(std::string_view name, const TextureLoadParams& params) {
    Ref<Scene>& kept = scenes_[keyOf(name)];
    if (!kept) kept = loadSceneFile(SceneSources{*media_, textures_.get()}, name, params);
    return kept;
}

Ref<SkinnedModel> AssetCache::model(std::string_view name) {
    Ref<SkinnedModel>& kept = models_[keyOf(name)];
    if (!kept) {
        auto model = makeRef<SkinnedModel>();
        if (model->load(*media_, textures_.get(), name)) kept = model;
    }
    return kept;
}

void AssetCache::forget(std::string_view name) {
    const std::string key = keyOf(name);
    scenes_.erase(key);
    models_.erase(key);
    if (textures_) textures_->forget(name);
}

}  // namespace kelmar
