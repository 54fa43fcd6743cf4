/*
 * Caches each object file a scene names, parsed once, and asks its loader for a new mesh on every
 * request. load picks the loader from the file's form type. mesh remembers the layers that gave no
 * mesh so they are not built again.
 */
#include "scene/lightwave/SceneObjectFiles.h"

#include <cstdio>
#include <cstring>

#include "base/PrintableName.h"
#include "io/MediaSource.h"
#include "scene/MediaPaths.h"

namespace kelmar {

SceneObjectFiles::SceneObjectFiles(std::string_view scenePath, MediaSource& media, Scene& scene,
                                   TextureManager* textures, const TextureLoadParams& params)
    : scenePath_(scenePath), media_(media), scene_(scene), textures_(textures), params_(params) {}

SceneObjectFiles::ObjectFile SceneObjectFiles::load(const std::string& fileName) const {
    ObjectFile file;
    // The first candidate that reads with data ends the search even when parsing it fails, leaving
    // neither loader set.
    for (const std::string& path : candidatePaths(fileName, scenePath_)) {
        const MediaBytes bytes = media_.read(path);
        if (!bytes || bytes.data.empty()) continue;
        // Bytes 8..11 hold the IFF form type, which comes after the FORM tag and size. A short
        // file, or any other type, goes to the LWO2 loader.
        const bool lwob = bytes.data.size() >= 12 && std::memcmp(bytes.data.data() + 8, "LWOB", 4) == 0;
        if (lwob) {
            auto loader = makeRef<LightWave5ObjectLoader>();
            if (loader->loadBytes(bytes.data.data(), bytes.data.size(), path)) file.lwob = loader;
        } else {
            auto loader = makeRef<LightWave6ObjectLoader>();
            if (loader->loadBytes(bytes.data.data(), bytes.data.size(), path)) file.lwo2 = loader;
        }
        return file;
    }
    std::fprintf(stderr, "%s: object file %s not found\n", printableName(scenePath_).c_str(),
                 printableName(fileName).c_str());
    return file;
}

Ref<SceneMesh> SceneObjectFiles::mesh(const std::string& fileName, int layerIndex) {
    auto found = files_.find(fileName);
    // A file that failed to load is cached too, so it is neither searched for nor reported again.
    if (found == files_.end()) found = files_.emplace(fileName, load(fileName)).first;
    ObjectFile& file = found->second;
    if (file.layersWithoutMesh.count(layerIndex) != 0) return nullptr;
    // The LWOB loader takes no layer index, so every layer of such a file builds the same whole
    // object.
    Ref<SceneMesh> mesh = file.lwob   ? file.lwob->buildMesh(&scene_, textures_, params_)
                          : file.lwo2 ? file.lwo2->buildMesh(layerIndex, &scene_, textures_, params_)
                                      : nullptr;
    // Recording the failure also covers a file with neither loader, so later requests for that
    // layer return null at once.
    if (!mesh) file.layersWithoutMesh.insert(layerIndex);
    return mesh;
}

void setMotionChannels(SceneObject& object, const std::vector<Ref<Channel>>& channels) {
    if (channels.size() > 0) object.setPositionChannel(channels[0]);
    if (channels.size() > 1) object.setRotationChannel(channels[1]);
    if (channels.size() > 2) object.setScaleChannel(channels[2]);
}

}  // namespace kelmar
