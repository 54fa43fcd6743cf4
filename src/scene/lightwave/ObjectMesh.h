#pragma once
// Turns object geometry into a SceneMesh on the device: the vertices into
// vertex buffers, each part into an index buffer drawn with its material.

#include <string>
#include <vector>

#include "scene/Material.h"
#include "scene/SceneMesh.h"
#include "scene/lightwave/LoaderMaterials.h"
#include "scene/lightwave/ObjectGeometry.h"

namespace kelmar {

// Each part draws with the material of its surface (surfaceMaterials[part.surface]). Indices are 16-bit, so a mesh of more than
// 65536 vertices gets several vertex buffers, each part split where they
// meet; the mesh's own buffer is then the one holding its farthest vertex, so
// that its radius is that of the whole mesh. None when the device cannot make
// the buffers.
Ref<SceneMesh> meshFromGeometry(gpu::Device& device, const ObjectGeometry& geometry,
                                const std::vector<Material*>& surfaceMaterials);

// The object loaders' last step: the mesh, holding the materials it made when
// there is no scene to keep them. None, with a line naming the object file,
// when there is no device or it cannot hold the mesh.
Ref<SceneMesh> objectMesh(gpu::Device* device, const ObjectGeometry& geometry, const std::vector<Material*>& surfaceMaterials,
                          const LoaderMaterials& materials, const std::string& path);

}  // namespace kelmar
