#pragma once
// Loads a LightWave 6 object file (LWO2) and builds one of its layers into a
// SceneMesh: one part per surface, materials from the surfaces (shared
// through the scene when one is given), textures through the texture manager.

#include "gfx/TextureManager.h"
#include "scene/Scene.h"
#include "scene/SceneMesh.h"
#include "scene/lightwave/LightWave6Object.h"
#include "scene/lightwave/LightWaveFileLoader.h"

namespace kelmar {

class LightWave6ObjectLoader : public LightWaveObjectFileLoader<LightWave6Object, readLightWave6Object> {
public:
    // The mesh of layer `layerIndex` (0-based, in file order), or none when
    // nothing is loaded, the layer does not exist (reported) or has no points
    // or polygons. Materials go to `scene` when given, else to the mesh;
    // without a texture manager they get no textures.
    Ref<SceneMesh> buildMesh(int layerIndex, Scene* scene, TextureManager* textures, const TextureLoadParams& params);

private:
    Ref<Material> materialFrom(const ObjectSurface& surface, TextureManager* textures, const TextureLoadParams& params,
                               LoadProblems& problems) const;
    Ref<gpu::Texture> blockImage(const ObjectSurface& surface, std::uint32_t channel, TextureManager* textures,
                                 const TextureLoadParams& params, LoadProblems& problems) const;
};

}  // namespace kelmar
