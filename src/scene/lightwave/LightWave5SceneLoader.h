#pragma once
// Loads LightWave 5 scene text (formats 1 and 2) and builds a Scene from it.
// Motion channels are keyed in frames; the scene's owner scales its clock by
// the frame rate.

#include <string>
#include <string_view>

#include "base/RefObject.h"
#include "gfx/TextureManager.h"
#include "scene/Scene.h"
#include "scene/lightwave/LightWaveScene.h"

namespace kelmar {

class FileSystem;

class LightWave5SceneLoader : public RefObject {
public:
    bool load(FileSystem* fileSystem, std::string_view path);
    // The same for scene text already read (by a caller that looked at its
    // version first).
    void loadText(std::string_view path, std::string_view text);
    const LightWave5Scene* description() const { return scene_.get(); }

    // A new scene, or none without a description or when an object file
    // cannot be loaded (a LightWave 5 scene is built whole or not at all).
    // Objects loaded from the same file share their geometry (clones).
    Ref<Scene> build(FileSystem* fileSystem, TextureManager* textures, const TextureLoadParams& params) const;

private:
    std::string path_;
    Ref<LightWave5Scene> scene_;
};

}  // namespace kelmar
