#pragma once
// The vertices and triangles of one 3D Studio mesh as the scene draws them:
// positions in the object's own space with the axes swapped to y up, one
// part per material that has faces.

#include <cstdint>
#include <vector>

#include "scene/MeshVertex.h"
#include "scene/studio3ds/Studio3DSScene.h"

namespace kelmar {

struct Studio3DSGeometry {
    struct Part {
        std::size_t material = 0;  // position in the file's material list
        std::vector<std::uint16_t> indices;
    };
    std::vector<MeshVertex> vertices;
    std::vector<Part> parts;  // in material order
};

// `mesh` must be prepared (prepareStudio3DSMeshes). `pivot` is the pivot of
// the node that shows the mesh, in the file's axes; it is taken off in the
// object's own space so the node turns the mesh about it. `materialColours`
// holds, per material of the file, the packed colour its vertices take.
// Faces of no material (or of an index beyond the list) are left out.
Studio3DSGeometry studio3DSGeometry(const EditorMesh& mesh, const Vec3& pivot,
                                    const std::vector<std::uint32_t>& materialColours);

}  // namespace kelmar
