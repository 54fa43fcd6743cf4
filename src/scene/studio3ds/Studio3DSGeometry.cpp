#include "scene/studio3ds/Studio3DSGeometry.h"

#include <algorithm>

namespace kelmar {

namespace {

// 3D Studio is z up; the scene is y up.
Vec3 swapped(const Vec3& v) { return {v.x, v.z, v.y}; }

// `toObject` takes a file position, axes swapped, into the object's space.
Studio3DSGeometry geometryIn(const EditorMesh& mesh, const Matrix& toObject,
                             const std::vector<std::uint32_t>& materialColours) {
    Studio3DSGeometry g;
    g.vertices.resize(mesh.vertices.size());
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const EditorVertex& in = mesh.vertices[i];
        const Vec3 p = vec3TransformCoord(swapped(in.position), toObject);
        const Vec3 n = vec3Normalize(vec3TransformNormal(swapped(in.normal), toObject));
        g.vertices[i] = MeshVertex{p.x, p.y, p.z, n.x, n.y, n.z, 0, in.u, 1.0f - in.v, 0.0f, 0.0f};
    }

    // One part per material its faces use, in the order of the list, then
    // the default part.
    const std::size_t materialCount = materialColours.size();
    const auto partMaterial = [materialCount](const EditorFace& f) {
        return f.materialIndex >= 0 && static_cast<std::size_t>(f.materialIndex) < materialCount
                   ? static_cast<std::size_t>(f.materialIndex)
                   : kDefaultMaterialPart;
    };
    std::vector<std::size_t> used;
    for (const EditorFace& f : mesh.faces) used.push_back(partMaterial(f));
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    for (std::size_t m : used) g.parts.push_back({m, {}});
    // Faces go to their parts in file order. A vertex shared by several
    // materials takes the colour of the last part.
    for (const EditorFace& f : mesh.faces) {
        const auto at = std::lower_bound(used.begin(), used.end(), partMaterial(f));
        auto& indices = g.parts[static_cast<std::size_t>(at - used.begin())].indices;
        // Reversed: the axis swap mirrors the object, and this keeps its
        // front faces in front.
        indices.insert(indices.end(), {f.c, f.b, f.a});
    }
    const std::uint32_t grey = packColor(studio3DSDefaultGrey());
    for (const Studio3DSGeometry::Part& part : g.parts) {
        const std::uint32_t colour = part.material == kDefaultMaterialPart ? grey : materialColours[part.material];
        for (std::uint16_t index : part.indices) g.vertices[index].colour = colour;
    }
    return g;
}

}  // namespace

Studio3DSGeometry studio3DSGeometry(const EditorMesh& mesh, const Vec3& pivot,
                                    const std::vector<std::uint32_t>& materialColours) {
    const Vec3 p = swapped(pivot);
    return geometryIn(mesh, mesh.localAxes * matrixTranslation(-p.x, -p.y, -p.z), materialColours);
}

Studio3DSGeometry studio3DSStillGeometry(const EditorMesh& mesh, const std::vector<std::uint32_t>& materialColours) {
    return geometryIn(mesh, matrixTranslation(-mesh.origin.x, -mesh.origin.y, -mesh.origin.z), materialColours);
}

}  // namespace kelmar
