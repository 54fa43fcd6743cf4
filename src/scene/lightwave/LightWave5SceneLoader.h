#pragma once
// Loads LightWave 5 scene text (formats 1 and 2) and builds a Scene from it.
// Motion channels are keyed in frames; the scene's owner scales its clock by
// the frame rate.

#include "gfx/TextureManager.h"
#include "scene/Scene.h"
#include "scene/lightwave/LightWaveFileLoader.h"
#include "scene/lightwave/LightWaveScene.h"

namespace kelmar {

class LightWave5SceneLoader : public LightWaveSceneFileLoader<LightWave5Scene, readLightWave5Scene> {
public:
    // A new scene, or none without a description or when an object file
    // cannot be loaded (a LightWave 5 scene is built whole or not at all).
    // Objects loaded from the same file share their geometry (clones).
    Ref<Scene> build(MediaSource& media, TextureManager* textures, const TextureLoadParams& params) const;
};

}  // namespace kelmar
