#pragma once
// What effects load, by media name: pictures in the texture cache, and the
// files scenes (LightWave, 3D Studio, with the objects they name) and .x
// models are built from, each read once through the media door however many
// effects name it. Textures are shared; every scene or model asked for is
// built anew for its caller from the kept file, so that what one user
// changes for its own drawing (fog, blending, added particles, a pose) stays
// with that user.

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
    explicit AssetCache(Ref<MediaSource> media);

    MediaSource& media() const { return *media_; }
    // Null until a device has made one.
    TextureManager* textures() const { return textures_.get(); }
    void setTextures(Ref<TextureManager> textures) { textures_ = std::move(textures); }

    // A scene of the caller's own from scene file `name` (.lws or .3ds), its
    // pictures made with `params` (or as first made under their names).
    // Null, with one line on standard error, when it cannot be built.
    Ref<Scene> scene(std::string_view name, const TextureLoadParams& params);
    // A model of the caller's own from .x file `name`. A model file that is
    // not there gives an empty model (see SkinnedModel::load); null for one
    // that cannot be read as a model.
    Ref<SkinnedModel> model(std::string_view name);

    // Lets go of what is kept under `name` (a file or a picture), so that
    // the next request reads it again; what was built from it stays as it is.
    void forget(std::string_view name);

private:
    // Meshes go on the device the pictures do; none without pictures.
    gpu::Device* device() const;

    // The door for scene, object and model files: a file read once is kept
    // by its name as the door matches names (any case, either slash).
    class KeptFiles : public MediaSource {
    public:
        explicit KeptFiles(MediaSource& door) : door_(door) {}
        MediaBytes read(std::string_view name) override;
        void forget(std::string_view name) { files_.erase(keyOf(name)); }

    private:
        static std::string keyOf(std::string_view name);
        MediaSource& door_;
        std::map<std::string, std::vector<std::uint8_t>> files_;
    };

    Ref<MediaSource> media_;
    Ref<TextureManager> textures_;
    KeptFiles files_;
};

}  // namespace kelmar
