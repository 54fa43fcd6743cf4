#include "scene/studio3ds/Studio3DSGeometry.h"

#include <algorithm>

namespace kelmar {

namespace {

// 3D Studio is z up; the scene is y up.
Vec3 swapped(const Vec3& v) { return {v.x, v.z, v.y}; }

}  // namespace

Studio3DSGeometry studio3DSGeometry(const EditorMesh& mesh, const Vec3& pivot,
                                    const std::vector<std::uint32_t>& materialColours) {
    Studio3DSGeometry g;
    const Vec3 localPivot = swapped(pivot);
    g.vertices.resize(mesh.vertices.size());
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const EditorVertex& in = mesh.vertices[i];
        const Vec3 p = vec3TransformCoord(swapped(in.position), mesh.localAxes) - localPivot;
        const Vec3 n = vec3Normalize(vec3TransformNormal(swapped(in.normal), mesh.localAxes));
        g.vertices[i] = MeshVertex{p.x, p.y, p.z, n.x, n.y, n.z, 0, in.u, 1.0f - in.v, 0.0f, 0.0f};
    }

    // One part per material its faces use, in the order of the list.
    const std::size_t materialCount = materialColours.size();
    const auto drawn = [materialCount](const EditorFace& f) {
        return f.materialIndex >= 0 && static_cast<std::size_t>(f.materialIndex) < materialCount;
    };
    std::vector<std::size_t> used;
    for (const EditorFace& f : mesh.faces)
        if (drawn(f)) used.push_back(static_cast<std::size_t>(f.materialIndex));
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    for (std::size_t m : used) g.parts.push_back({m, {}});
    // Faces go to their parts in file order. A vertex shared by several
    // materials takes the colour of the last material in the list.
    for (const EditorFace& f : mesh.faces) {
        if (!drawn(f)) continue;
        const auto at = std::lower_bound(used.begin(), used.end(), static_cast<std::size_t>(f.materialIndex));
        auto& indices = g.parts[static_cast<std::size_t>(at - used.begin())].indices;
        // Reversed: the axis swap mirrors the object, and this keeps its
        // front faces in front.
        indices.insert(indices.end(), {f.c, f.b, f.a});
    }
    for (const Studio3DSGeometry::Part& part : g.parts)
        for (std::uint16_t index : part.indices) g.vertices[index].colour = materialColours[part.material];
    return g;
}

}  // namespace kelmar
