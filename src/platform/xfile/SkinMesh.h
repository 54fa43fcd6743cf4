#pragma once
// A mesh as a .x file describes it, with everything needed to skin and draw
// it: positions, corner normals, texture coordinates, vertex colours,
// faces of any number of corners with their material, the materials with
// their texture names, and the bones (the frame each follows, its offset
// matrix, the vertices it moves and by how much).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gpu/GpuTypes.h"
#include "platform/math/Matrix.h"
#include "platform/math/Vector.h"

namespace kelmar {
class LoadProblems;
}

namespace kelmar::xfile {

class DataObject;
struct Document;

struct SkinMaterial {
    gpu::Material material;
    std::string textureFile;  // as the file names it; empty for none
};

struct Bone {
    std::string frameName;
    Matrix offset;  // from mesh space into the bone's space at rest
    std::vector<std::uint32_t> vertices;  // file vertex indices
    std::vector<float> weights;           // one per vertex
};

struct SkinMesh {
    static constexpr std::uint32_t kNoNormal = 0xFFFFFFFFu;

    struct Face {
        std::uint32_t firstCorner = 0;
        std::uint32_t cornerCount = 0;
        std::uint32_t material = 0;
    };

    std::string name;
    std::vector<Vec3> positions;  // one per file vertex
    std::vector<Vec2> texCoords;  // one per file vertex, or empty
    std::vector<gpu::Color> colors;  // one per file vertex, or empty
    std::vector<Vec3> normals;  // the file's normals, or one per vertex worked out from the faces
    std::vector<std::uint32_t> cornerVertices;  // file vertex of each face corner
    std::vector<std::uint32_t> cornerNormals;   // normal of each face corner
    std::vector<Face> faces;  // the faces kept
    std::vector<SkinMaterial> materials;
    std::vector<Bone> bones;
    std::uint32_t fileVertexCount = 0, fileFaceCount = 0;  // the counts the file gives
    std::uint32_t maxWeightsPerVertex = 0;  // from the skin header, 0 without one
    std::vector<std::uint32_t> duplicationIndices;  // which original vertex each vertex copies

    // Triangles after fanning the faces.
    std::size_t triangleCount() const;
};

// Reads a Mesh data object with its normals, texture coordinates, vertex
// colours, material list and skin weights. Damaged elements (a face corner,
// material index or skin weight naming something missing, a child list
// shorter than its count) are dropped and noted; null, with a note, when
// the vertex or face list itself is cut short.
std::unique_ptr<SkinMesh> loadSkinMesh(const DataObject& mesh, LoadProblems& problems);

// Every Mesh object of `document` (own objects, depth first in file
// order) read as above; meshes that cannot be read are left out.
std::vector<std::unique_ptr<SkinMesh>> loadSkinMeshes(const Document& document, LoadProblems& problems);

// A Material data object (colour, power, specular, emissive, first
// TextureFilename); false when its values are cut short.
bool readMaterial(const DataObject& object, SkinMaterial& out);

}  // namespace kelmar::xfile
