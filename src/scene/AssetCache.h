#pragma once
// What effects load, kept by media name so that a file is read and built
// once however many effects name it: scenes (LightWave, 3D Studio) and .x
// models here, pictures in the texture cache beside them, all of it read
// through one media door. A kept asset is shared: what one user changes for
// its own drawing belongs in that user, not in the asset.

#include <map>
#include <string>
#include <string_view>

#include "base/RefObject.h"
#include "gfx/TextureManager.h"
#include "io/MediaSource.h"
#include "scene/Scene.h"
#include "scene/SkinnedModel.h"

namespace kelmar {

class AssetCache : public RefObject {
public:
    explicit AssetCache(Ref<MediaSource> media) : media_(std::move(media)) {}

    MediaSource& media() const { return *media_; }
    // Null until a device has made one.
    TextureManager* textures() const { return textures_.get(); }
    void setTextures(Ref<TextureManager> textures) { textures_ = std::move(textures); }

    // The scene file `name` (.lws or .3ds) as first loaded under that name
    // (letter case ignored, '/' and '\' alike), its pictures made with the
    // params of that first request. Null, with one line on standard error,
    // when it cannot be loaded; the next request tries again.
    Ref<Scene> scene(std::string_view name, const TextureLoadParams& params);
    // The .x model `name`, kept the same way. A model file that is not there
    // gives an empty model (see SkinnedModel::load); null for one that
    // cannot be read as a model.
    Ref<SkinnedModel> model(std::string_view name);

    // Lets go of whatever is kept under `name` (scene, model or picture), so
    // that the next request loads the file again; users holding the old
    // asset keep it.
    void forget(std::string_view name);

private:
    // Names as the media door matches them: one key for every spelling.
    static std::string keyOf(std::string_view name);

    Ref<MediaSource> media_;
    Ref<TextureManager> textures_;
    std::map<std::string, Ref<Scene>> scenes_;
    std::map<std::string, Ref<SkinnedModel>> models_;
};

}  // namespace kelmar
