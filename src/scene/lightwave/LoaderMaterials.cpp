/*
 * Keeps materials either in the given scene, where `find` and `add` go straight to it and `own_`
 * stays empty so that `giveTo` hands over nothing, or in `own_`. In the second case `find`
 * compares names ignoring ASCII case and `giveTo` adds each to the mesh.
 */
#include "scene/lightwave/LoaderMaterials.h"

#include "base/Text.h"

namespace kelmar {

Material* LoaderMaterials::find(std::string_view name) const {
    if (scene_) return scene_->findMaterial(name);
    for (const Ref<Material>& m : own_)
        if (equalsIgnoreCase(m->name(), name)) return m.get();
    return nullptr;
}

void LoaderMaterials::add(Ref<Material> material) {
    if (scene_) scene_->addMaterial(std::move(material));
    else own_.push_back(std::move(material));
}

void LoaderMaterials::giveTo(SceneMesh& mesh) const {
    for (const Ref<Material>& m : own_) mesh.addMeshMaterial(m);
}

}  // namespace kelmar
