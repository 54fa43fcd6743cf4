#pragma once
// What both scene builders share: loading the object file a scene item names
// (either LightWave object format, whatever the scene's generation) and
// giving built objects their motion channels.

#include <string>
#include <string_view>
#include <vector>

#include "base/Channel.h"
#include "gfx/TextureManager.h"
#include "scene/Scene.h"
#include "scene/SceneMesh.h"

namespace kelmar {

class FileSystem;

// The mesh of layer `layerIndex` of the object file `fileName` named by the
// scene at `scenePath`: looked for as a relative path, then beside the scene.
// The file's own header decides whether it is read as LWO2 or LWOB. None,
// with a line on standard error, when no candidate loads.
Ref<SceneMesh> loadSceneObjectMesh(std::string_view fileName, int layerIndex, std::string_view scenePath,
                                   FileSystem* fileSystem, Scene* scene, TextureManager* textures,
                                   const TextureLoadParams& params);

// Position, rotation and scale channels in that order; missing entries (or
// null ones) leave the object's static values.
void setMotionChannels(SceneObject& object, const std::vector<Ref<Channel>>& channels);

}  // namespace kelmar
