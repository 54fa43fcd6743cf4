#pragma once
// Loads LightWave 6 scene text (formats 3 to 5) and builds a Scene from it:
// meshes from the object files it names, nulls, lights, cameras, their
// motion channels (keyed in seconds), parents, targets, ambient light, fog.

#include "gfx/TextureManager.h"
#include "scene/Scene.h"
#include "scene/lightwave/LightWaveFileLoader.h"
#include "scene/lightwave/LightWaveScene.h"

namespace kelmar {

class LightWave6SceneLoader : public LightWaveSceneFileLoader<LightWave6Scene, readLightWave6Scene> {
public:
    // A new scene, or none without a loaded description. An object whose
    // file cannot be loaded is left out (reported); parents and targets that
    // name no item are reported and ignored.
    Ref<Scene> build(MediaSource& media, TextureManager* textures, const TextureLoadParams& params) const;
};

}  // namespace kelmar
