#pragma once
// The materials an object loader makes from surfaces: kept in the scene when
// one is given, so that every object of it shares a material by name, else
// kept for the mesh being built.

#include <string_view>
#include <vector>

#include "scene/Material.h"
#include "scene/Scene.h"
#include "scene/SceneMesh.h"

namespace kelmar {

class LoaderMaterials {
public:
    explicit LoaderMaterials(Scene* scene) : scene_(scene) {}

    // The first material of that name (ignoring ASCII case), or none.
    Material* find(std::string_view name) const;
    void add(Ref<Material> material);
    // Without a scene, the mesh takes the materials as its own.
    void giveTo(SceneMesh& mesh) const;

private:
    Scene* scene_;
    std::vector<Ref<Material>> own_;
};

}  // namespace kelmar
