/*
 * Serves scenes and models from files read once through the media source and kept under a
 * normalised name. Each request builds a new object from the kept bytes. forget drops a kept file
 * and its texture, so the next request reads them again.
 */
#include "scene/AssetCache.h"

#include <algorithm>

#include "base/Text.h"
#include "scene/SceneFiles.h"

namespace kelmar {

// Lower case and forward slashes, so "Obj\Ship.LWO" and "obj/ship.lwo" share one entry.
std::string AssetCache::KeptFiles::keyOf(std::string_view name) {
    std::string key = toLowerAscii(name);
    std::replace(key.begin(), key.end(), '\\', '/');
    return key;
}

MediaBytes AssetCache::KeptFiles::read(std::string_view name) {
    const std::string key = keyOf(name);
    if (const auto kept = files_.find(key); kept != files_.end()) return {kept->second, {}};
    MediaBytes bytes = door_.read(name);
    // A file that could not be read is asked for again next time: it may
    // have been put in place since.
    if (bytes) files_.emplace(key, bytes.data);
    return bytes;
}

// files_ is declared after media_, so the source it binds to already exists when files_ is built.
AssetCache::AssetCache(Ref<MediaSource> media) : media_(std::move(media)), files_(*media_) {}

gpu::Device* AssetCache::device() const { return textures_ ? &textures_->device() : nullptr; }

Ref<Scene> AssetCache::scene(std::string_view name, const TextureLoadParams& params) {
    return loadSceneFile(SceneSources{files_, textures_.get(), device()}, name, params);
}

Ref<SkinnedModel> AssetCache::model(std::string_view name) {
    auto model = makeRef<SkinnedModel>();
    return model->load(files_, textures_.get(), device(), name) ? model : nullptr;
}

void AssetCache::forget(std::string_view name) {
    files_.forget(name);
    if (textures_) textures_->forget(name);
}

}  // namespace kelmar
