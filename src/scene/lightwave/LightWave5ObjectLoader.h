#pragma once
// Loads a LightWave 5 object file (LWOB) and builds it into a SceneMesh with
// one part per surface and a material from each surface.

#include <string>
#include <string_view>

#include "base/RefObject.h"
#include "gfx/TextureManager.h"
#include "scene/Scene.h"
#include "scene/SceneMesh.h"
#include "scene/lightwave/LightWave5Object.h"

namespace kelmar {

class FileSystem;

class LightWave5ObjectLoader : public RefObject {
public:
    // As LightWave6ObjectLoader::load, for LWOB files.
    bool load(FileSystem* fileSystem, std::string_view path);
    bool loadBytes(const std::uint8_t* data, std::uint32_t size, std::string_view path);

    // The mesh, or none when nothing is loaded. Materials go to `scene` when
    // given, else to the mesh; textures come through `textures`, or the
    // scene's texture manager when none is given.
    Ref<SceneMesh> buildMesh(FileSystem* fileSystem, Scene* scene, TextureManager* textures,
                             const TextureLoadParams& params);

private:
    Ref<Material> materialFrom(const LightWave5Surface& surface, FileSystem* fileSystem, TextureManager* textures,
                               const TextureLoadParams& params) const;

    std::string path_;
    Ref<LightWave5Object> object_;
};

}  // namespace kelmar
