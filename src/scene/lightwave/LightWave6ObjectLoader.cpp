/*
 * Builds one layer of an LWO2 object that has already been read into a SceneMesh. buildMesh checks
 * the layer, then makes a material for each surface whose name has none yet. materialFrom does
 * that work and uses blockImage to fetch the COLR and REFL image-block textures. Each surface is
 * then planned with its material's smoothing flag, the layer is turned into geometry, and
 * objectMesh receives that geometry together with the per-surface materials. object_ and path_ are
 * used as held by the loader, and buildMesh returns none while no object is held.
 */
#include "scene/lightwave/LightWave6ObjectLoader.h"

#include <cstdio>

#include "base/Text.h"

#include "scene/lightwave/LoaderMaterials.h"
#include "scene/MediaPaths.h"
#include "scene/lightwave/ObjectMesh.h"

namespace kelmar {

Ref<gpu::Texture> LightWave6ObjectLoader::blockImage(const ObjectSurface& surface, std::uint32_t channel,
                                                     TextureManager* textures, const TextureLoadParams& params,
                                                     LoadProblems& problems) const {
    const TextureBlock* block = surface.imageBlock(channel);
    // Reference clips are followed before the file name is used, so an IMAP block pointing at an
    // XREF clip loads the file of the clip it names; a block or clip that is not found gives no
    // texture.
    const ImageClip* clip = block ? object_->resolvedClip(block->image) : nullptr;
    return clip ? loadModelTexture(clip->fileName, path_, textures, params, problems) : nullptr;
}

Ref<Material> LightWave6ObjectLoader::materialFrom(const ObjectSurface& s, TextureManager* textures,
                                                   const TextureLoadParams& params, LoadProblems& problems) const {
    auto m = makeRef<Material>();
    m->setName(s.name);
    // Colour times each factor, alpha (1) included.
    const auto scaled = [&](float f) { return ColorF::fromRgba(s.colour[0] * f, s.colour[1] * f, s.colour[2] * f, f); };
    // Each factor scales the surface colour and also becomes the alpha. For example, colour (1,
    // 0.5, 0) with diffuse 0.8 gives (0.8, 0.4, 0, 0.8).
    m->setDiffuse(scaled(s.diffuse));
    m->setSpecular(scaled(s.specular));
    m->setEmissive(scaled(s.luminosity));
    m->setAmbient(ColorF::fromRgba(1, 1, 1, 1));
    // SIDE 0 (never read) or 1 culls counter-clockwise faces; any larger value, such as 3 for both
    // sides, turns culling off.
    m->setCullMode(s.sides <= 1 ? gpu::cull::CounterClockwise : gpu::cull::None);
    // smoothingAngle keeps its default of -1 when there is no SMAN sub-chunk, so such surfaces are
    // drawn flat.
    m->setSmooth(s.smoothingAngle >= 0.0f);
    // ADTR also defaults to -1; a value of 0.1 or more switches to additive blending, and anything
    // less stays opaque.
    m->setBlendMode(s.additiveTransparency >= 0.1f ? BLEND_ADD : BLEND_OPAQUE);
    m->setBaseTexture(blockImage(s, iffId("COLR"), textures, params, problems).get());
    m->setEnvTexture(blockImage(s, iffId("REFL"), textures, params, problems).get());
    return m;
}

Ref<SceneMesh> LightWave6ObjectLoader::buildMesh(int layerIndex, Scene* scene,
                                                 TextureManager* textures, const TextureLoadParams& params) {
    if (!object_) return nullptr;
    // The message reports the layer 1-based, so index 0 is shown as layer 1.
    if (layerIndex < 0 || static_cast<std::size_t>(layerIndex) >= object_->layers.size()) {
        std::fprintf(stderr, "%s: no layer %d (the object has %zu)\n", path_.c_str(), layerIndex + 1,
                     object_->layers.size());
        return nullptr;
    }
    const ObjectLayer& layer = object_->layers[static_cast<std::size_t>(layerIndex)];
    if (layer.points.empty() || layer.polygonLists.empty()) return nullptr;

    // Materials: a surface whose name already has one (in the scene, or in
    // this mesh without a scene) uses that one.
    LoaderMaterials materials(scene);
    LoadProblems problems(path_);
    for (const ObjectSurface& s : object_->surfaces)
        if (!materials.find(s.name)) materials.add(materialFrom(s, textures, params, problems).get());

    std::vector<Lwo2SurfacePlan> plan(object_->surfaces.size());
    std::vector<Material*> surfaceMaterials(object_->surfaces.size(), nullptr);
    // Materials are looked up again by name after all have been added. A surface with no material
    // found keeps a default plan and a null entry.
    for (std::size_t i = 0; i < plan.size(); ++i) {
        Material* m = materials.find(object_->surfaces[i].name);
        surfaceMaterials[i] = m;
        if (m) plan[i] = lightWave6SurfacePlan(object_->surfaces[i], m->smooth());
    }
    const ObjectGeometry geometry = lightWave6Geometry(*object_, layer, plan);
    return objectMesh(geometry, surfaceMaterials, materials, path_);
}

}  // namespace kelmar
