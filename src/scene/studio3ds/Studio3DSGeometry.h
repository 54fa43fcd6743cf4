#pragma once
// The vertices and triangles of one 3D Studio mesh as the scene draws them:
// positions in the object's own space with the axes swapped to y up, one
// part per material that has faces, and one more for the faces of none.

#include <cstdint>
#include <limits>
#include <vector>

#include "gfx/ColorF.h"
#include "scene/MeshVertex.h"
#include "scene/studio3ds/Studio3DSScene.h"

namespace kelmar {

// The part of the faces in no material group (or in the group of a material
// the file lacks). Many files from other tools leave some or all faces out
// of every group; they are drawn with a plain grey, lit, one-sided material
// rather than not at all.
constexpr std::size_t kDefaultMaterialPart = std::numeric_limits<std::size_t>::max();
inline ColorF studio3DSDefaultGrey() { return ColorF::fromRgba(0.5f, 0.5f, 0.5f, 1.0f); }

struct Studio3DSGeometry {
    struct Part {
        // Position in the file's material list, or kDefaultMaterialPart.
        std::size_t material = 0;
        std::vector<std::uint16_t> indices;
    };
    std::vector<MeshVertex> vertices;
    std::vector<Part> parts;  // in material order, the default part last
};

// The mesh as a keyframer node shows it. `mesh` must be prepared
// (prepareStudio3DSMeshes). `pivot` is the pivot of the node, in the file's
// axes; it is taken off in the object's own space so the node turns the mesh
// about it. `materialColours` holds, per material of the file, the packed
// colour its vertices take; vertices of the default part take the grey.
Studio3DSGeometry studio3DSGeometry(const EditorMesh& mesh, const Vec3& pivot,
                                    const std::vector<std::uint32_t>& materialColours);

// The mesh of a file without keyframer nodes: its vertices where the file
// stores them, less the origin of its placement (mesh.origin), where its
// object stands.
Studio3DSGeometry studio3DSStillGeometry(const EditorMesh& mesh, const std::vector<std::uint32_t>& materialColours);

}  // namespace kelmar
