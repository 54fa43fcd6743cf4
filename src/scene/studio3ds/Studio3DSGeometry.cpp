#include "scene/studio3ds/Studio3DSGeometry.h"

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

    const std::size_t materialCount = materialColours.size();
    std::vector<std::uint32_t> faceCounts(materialCount, 0);
    for (const EditorFace& f : mesh.faces)
        if (f.materialIndex >= 0 && static_cast<std::size_t>(f.materialIndex) < materialCount)
            ++faceCounts[static_cast<std::size_t>(f.materialIndex)];
    std::vector<std::size_t> partOf(materialCount, 0);
    for (std::size_t m = 0; m < materialCount; ++m) {
        if (faceCounts[m] == 0) continue;
        partOf[m] = g.parts.size();
        g.parts.push_back({m, {}});
        g.parts.back().indices.reserve(faceCounts[m] * 3);
    }
    // Faces go to their parts in file order. A vertex shared by several
    // materials takes the colour of the last material in the list.
    for (const EditorFace& f : mesh.faces) {
        if (f.materialIndex < 0 || static_cast<std::size_t>(f.materialIndex) >= materialCount) continue;
        auto& indices = g.parts[partOf[static_cast<std::size_t>(f.materialIndex)]].indices;
        // Reversed: the axis swap mirrors the object, and this keeps its
        // front faces in front.
        indices.insert(indices.end(), {f.c, f.b, f.a});
    }
    for (const Studio3DSGeometry::Part& part : g.parts)
        for (std::uint16_t index : part.indices) g.vertices[index].colour = materialColours[part.material];
    return g;
}

}  // namespace kelmar
