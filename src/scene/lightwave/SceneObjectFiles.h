#pragma once
// What both scene builders share: the object files a scene names, and giving
// built objects their motion channels.

#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/Channel.h"
#include "gfx/TextureManager.h"
#include "scene/Scene.h"
#include "scene/SceneMesh.h"
#include "scene/lightwave/LightWave5ObjectLoader.h"
#include "scene/lightwave/LightWave6ObjectLoader.h"

namespace kelmar {

class MediaSource;

// The object files named by the scene being built, each read and parsed once
// however many items name it (a scene may place one object a hundred
// thousand times); every item still gets a mesh of its own. Materials go to
// the scene.
class SceneObjectFiles {
public:
    SceneObjectFiles(std::string_view scenePath, MediaSource& media, Scene& scene, TextureManager* textures,
                     const TextureLoadParams& params);

    // The mesh of layer `layerIndex` of the object file `fileName`, looked
    // for as a relative path, then beside the scene; the file's own header
    // decides whether it is read as LWO2 or LWOB. None when no candidate
    // loads or the layer gives no mesh, said on standard error once for
    // each file and layer.
    Ref<SceneMesh> mesh(const std::string& fileName, int layerIndex);

private:
    // One of the two loaders when the file was read; neither when it could
    // not be.
    struct ObjectFile {
        Ref<LightWave5ObjectLoader> lwob;
        Ref<LightWave6ObjectLoader> lwo2;
        std::set<int> layersWithoutMesh;
    };
    ObjectFile load(const std::string& fileName) const;

    std::string scenePath_;
    MediaSource& media_;
    Scene& scene_;
    TextureManager* textures_;
    TextureLoadParams params_;
    std::unordered_map<std::string, ObjectFile> files_;
};

// Position, rotation and scale channels in that order; missing entries (or
// null ones) leave the object's static values.
void setMotionChannels(SceneObject& object, const std::vector<Ref<Channel>>& channels);

}  // namespace kelmar
