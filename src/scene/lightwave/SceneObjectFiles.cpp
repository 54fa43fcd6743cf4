#include "scene/lightwave/SceneObjectFiles.h"

#include <cstdio>
#include <cstring>

#include "scene/lightwave/LightWave5ObjectLoader.h"
#include "scene/lightwave/LightWave6ObjectLoader.h"
#include "scene/MediaPaths.h"

namespace kelmar {

Ref<SceneMesh> loadSceneObjectMesh(std::string_view fileName, int layerIndex, std::string_view scenePath,
                                   FileSystem* fileSystem, Scene* scene, TextureManager* textures,
                                   const TextureLoadParams& params) {
    for (const std::string& path : candidatePaths(fileName, scenePath)) {
        FileBytes bytes = readWholeFile(fileSystem, path);
        if (!bytes) continue;
        const bool lwob = bytes.size >= 12 && std::memcmp(bytes.data.get() + 8, "LWOB", 4) == 0;
        if (lwob) {
            auto loader = makeRef<LightWave5ObjectLoader>();
            if (loader->loadBytes(bytes.data.get(), bytes.size, path))
                return loader->buildMesh(fileSystem, scene, textures, params);
        } else {
            auto loader = makeRef<LightWave6ObjectLoader>();
            if (loader->loadBytes(bytes.data.get(), bytes.size, path))
                return loader->buildMesh(layerIndex, fileSystem, scene, textures, params);
        }
        return nullptr;
    }
    std::fprintf(stderr, "%.*s: object file %.*s not found\n", static_cast<int>(scenePath.size()), scenePath.data(),
                 static_cast<int>(fileName.size()), fileName.data());
    return nullptr;
}

void setMotionChannels(SceneObject& object, const std::vector<Ref<Channel>>& channels) {
    if (channels.size() > 0) object.setPositionChannel(channels[0]);
    if (channels.size() > 1) object.setRotationChannel(channels[1]);
    if (channels.size() > 2) object.setScaleChannel(channels[2]);
}

}  // namespace kelmar
