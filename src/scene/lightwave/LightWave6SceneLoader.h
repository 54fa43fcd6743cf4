#pragma once
// Loads LightWave 6 scene text (formats 3 to 5) and builds a Scene from it:
// meshes from the object files it names, nulls, lights, cameras, their
// motion channels (keyed in seconds), parents, targets, ambient light, fog.

#include <string>
#include <string_view>

#include "base/RefObject.h"
#include "gfx/TextureManager.h"
#include "scene/Scene.h"
#include "scene/lightwave/LightWaveScene.h"

namespace kelmar {

class FileSystem;

class LightWave6SceneLoader : public RefObject {
public:
    // False, with a line on standard error, when the file cannot be read.
    bool load(FileSystem* fileSystem, std::string_view path);
    // The same for scene text already read (by a caller that looked at its
    // version first).
    void loadText(std::string_view path, std::string_view text);
    const LightWave6Scene* description() const { return scene_.get(); }

    // A new scene, or none without a loaded description. An object whose
    // file cannot be loaded is left out (reported); parents and targets that
    // name no item are reported and ignored.
    Ref<Scene> build(FileSystem* fileSystem, TextureManager* textures, const TextureLoadParams& params) const;

private:
    std::string path_;
    Ref<LightWave6Scene> scene_;
};

}  // namespace kelmar
