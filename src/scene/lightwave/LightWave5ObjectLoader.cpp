/*
 * Builds a SceneMesh from a read LWOB object. buildMesh first makes one material per surface name
 * through materialFrom. It then fills one plan entry per surface with whether the surface is
 * drawn, its packed diffuse colour and, for textured materials, an ImageProjection.
 * lightWave5Geometry and objectMesh turn the plan and the materials into the mesh, and texture
 * problems are gathered under the loader's path.
 */
#include "scene/lightwave/LightWave5ObjectLoader.h"

#include "base/Text.h"
#include "scene/lightwave/LoaderMaterials.h"
#include "scene/MediaPaths.h"
#include "scene/lightwave/ObjectMesh.h"

namespace kelmar {

Ref<Material> LightWave5ObjectLoader::materialFrom(const LightWave5Surface& s, TextureManager* textures,
                                                   const TextureLoadParams& params, LoadProblems& problems) const {
    auto m = makeRef<Material>();
    m->setName(s.name);
    // Colours are on a 0..255 scale and divided by 256.
    const float r = s.colour[0] * 0.00390625f, g = s.colour[1] * 0.00390625f, b = s.colour[2] * 0.00390625f;
    m->setDiffuse(ColorF::fromRgba(r, g, b, 1));
    m->setAmbient(ColorF::fromRgba(r, g, b, 1));
    m->setEmissive(ColorF::fromRgba(r * s.luminosity, g * s.luminosity, b * s.luminosity, 1));
    m->setSpecular(ColorF::fromRgba(r * s.specular, g * s.specular, b * s.specular, 1));
    m->setPower(s.glossiness);
    m->setSpecularOn((s.flags & SURFACE_COLOUR_HIGHLIGHTS) != 0);
    // Only an angle of exactly 0 turns smoothing off; the default -1 keeps it on.
    m->setSmooth(s.smoothingAngle != 0.0f);
    m->setBlendMode(!(s.flags & SURFACE_ADDITIVE)              ? BLEND_OPAQUE
                    : (s.flags & SURFACE_SHARP_TERMINATOR) ? BLEND_DARKEN
                                                           : BLEND_ADD);
    m->setCullMode((s.flags & SURFACE_DOUBLE_SIDED) ? gpu::cull::None : gpu::cull::CounterClockwise);
    // A slot of -1 gives no texture and loads nothing.
    const auto image = [&](int slot) -> Ref<gpu::Texture> {
        const LightWave5Texture* t = s.texture(slot);
        return t ? loadModelTexture(t->imageName, path_, textures, params, problems) : nullptr;
    };
    m->setBaseTexture(image(s.colourTexture).get());
    m->setEnvTexture(image(s.reflectionTexture).get());
    m->setOpacityTexture(image(s.transparencyTexture).get());
    return m;
}

Ref<SceneMesh> LightWave5ObjectLoader::buildMesh(Scene* scene, TextureManager* textures,
                                                 const TextureLoadParams& params) {
    if (!object_) return nullptr;

    LoaderMaterials materials(scene);
    LoadProblems problems(path_);
    // A name that already has a material gets no new one, so of surfaces sharing a name only the
    // first makes a material.
    for (const LightWave5Surface& s : object_->surfaces)
        if (!materials.find(s.name)) materials.add(materialFrom(s, textures, params, problems).get());

    const auto& surfaces = object_->surfaces;
    std::vector<LwobSurfacePlan> plan(surfaces.size());
    std::vector<Material*> surfaceMaterials(surfaces.size(), nullptr);
    for (std::size_t j = 0; j < surfaces.size(); ++j) {
        Material* m = materials.find(surfaces[j].name);
        surfaceMaterials[j] = m;
        // A surface without a material stays undrawn and has a null entry.
        if (!m) continue;
        plan[j].drawn = true;
        const ColorF& d = m->diffuse();
        plan[j].colour = packColour(d.r, d.g, d.b, d.a);
        // A textured material takes its coordinates from the last surface of
        // its name that has a colour texture.
        if (!m->baseTexture()) continue;
        // Searching from the last surface backwards makes the last match win.
        for (std::size_t k = surfaces.size(); k-- > 0;) {
            const LightWave5Texture* t = surfaces[k].texture(surfaces[k].colourTexture);
            if (t && equalsIgnoreCase(surfaces[k].name, m->name())) {
                plan[j].texture = ImageProjection::fromTexture(*t);
                break;
            }
        }
    }
    const ObjectGeometry geometry = lightWave5Geometry(*object_, plan);
    return objectMesh(geometry, surfaceMaterials, materials, path_);
}

}  // namespace kelmar
