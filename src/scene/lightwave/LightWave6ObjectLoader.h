#pragma once
// Loads a LightWave 6 object file (LWO2) and builds one of its layers into a
// SceneMesh: one part per surface, materials from the surfaces (shared
// through the scene when one is given), textures through the texture manager.

#include <string>
#include <string_view>

#include "base/RefObject.h"
#include "gfx/TextureManager.h"
#include "scene/Scene.h"
#include "scene/SceneMesh.h"
#include "scene/lightwave/LightWave6Object.h"

namespace kelmar {

class FileSystem;

class LightWave6ObjectLoader : public RefObject {
public:
    // Reads the file through the file system (from disk without one). False,
    // with a line on standard error, when it cannot be read or is no LWO2
    // object; damage inside is reported and skipped.
    bool load(FileSystem* fileSystem, std::string_view path);
    // The same for the file's bytes already read (`path` names it in
    // messages and is where its pictures are looked for).
    bool loadBytes(const std::uint8_t* data, std::uint32_t size, std::string_view path);

    // The mesh of layer `layerIndex` (0-based, in file order), or none when
    // nothing is loaded, the layer does not exist (reported) or has no points
    // or polygons. Materials go to `scene` when given, else to the mesh;
    // without a texture manager they get no textures.
    Ref<SceneMesh> buildMesh(int layerIndex, FileSystem* fileSystem, Scene* scene, TextureManager* textures,
                             const TextureLoadParams& params);

private:
    Ref<Material> materialFrom(const ObjectSurface& surface, FileSystem* fileSystem, TextureManager* textures,
                               const TextureLoadParams& params) const;
    Ref<gpu::Texture> blockImage(const ObjectSurface& surface, std::uint32_t channel, FileSystem* fileSystem,
                                 TextureManager* textures, const TextureLoadParams& params) const;

    std::string path_;
    Ref<LightWave6Object> object_;
};

}  // namespace kelmar
