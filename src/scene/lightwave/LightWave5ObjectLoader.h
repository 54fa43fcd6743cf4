#pragma once
// Loads a LightWave 5 object file (LWOB) and builds it into a SceneMesh with
// one part per surface and a material from each surface.

#include "gfx/TextureManager.h"
#include "scene/Scene.h"
#include "scene/SceneMesh.h"
#include "scene/lightwave/LightWave5Object.h"
#include "scene/lightwave/LightWaveFileLoader.h"

namespace kelmar {

class LightWave5ObjectLoader : public LightWaveObjectFileLoader<LightWave5Object, readLightWave5Object> {
public:
    // The mesh, or none when nothing is loaded. Materials go to `scene` when
    // given, else to the mesh; textures come through `textures` (none: the
    // materials go without).
    Ref<SceneMesh> buildMesh(Scene* scene, TextureManager* textures, const TextureLoadParams& params);

private:
    Ref<Material> materialFrom(const LightWave5Surface& surface, TextureManager* textures,
                               const TextureLoadParams& params, LoadProblems& problems) const;
};

}  // namespace kelmar
