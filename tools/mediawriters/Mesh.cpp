/*
 * Edits meshes in place: appending one to another with an index offset, transforming through a
 * matrix, setting triangle groups, recomputing normals from the faces, and finding the bounding
 * box.
 */
#include "Mesh.h"

#include <algorithm>

namespace kelmar::media {

void appendMesh(Mesh& a, const Mesh& b, std::uint32_t group) {
    const auto base = static_cast<std::uint32_t>(a.positions.size());
    // Pads a's groups with 0 first, so triangleGroups stays one per triangle even if a had fewer
    // groups than triangles.
    a.triangleGroups.resize(a.triangles.size(), 0);
    a.positions.insert(a.positions.end(), b.positions.begin(), b.positions.end());
    a.normals.insert(a.normals.end(), b.normals.begin(), b.normals.end());
    a.uvs.insert(a.uvs.end(), b.uvs.begin(), b.uvs.end());
    // Example: with 8 positions already in a, b's triangle {0,1,2} becomes {8,9,10}.
    for (const auto& t : b.triangles) a.triangles.push_back({t[0] + base, t[1] + base, t[2] + base});
    // Only the newly appended triangles get `group`.
    a.triangleGroups.resize(a.triangles.size(), group);
}

void transformMesh(Mesh& mesh, const Matrix& m) {
    for (Vec3& p : mesh.positions) p = vec3TransformCoord(p, m);
    for (Vec3& n : mesh.normals) n = vec3Normalize(vec3TransformNormal(n, m));
    // A mirroring transform turns the winding inside out; keep fronts in front.
    if (matrixDeterminant(m) < 0.0f)
        for (auto& t : mesh.triangles) std::swap(t[1], t[2]);
}

void setGroup(Mesh& mesh, std::uint32_t group) { mesh.triangleGroups.assign(mesh.triangles.size(), group); }

void computeNormals(Mesh& mesh) {
    mesh.normals.assign(mesh.positions.size(), Vec3{});
    for (const auto& t : mesh.triangles) {
        const Vec3& a = mesh.positions[t[0]];
        // Clockwise fronts in left-handed space: (b - a) x (c - a) points out.
        const Vec3 n = vec3Cross(mesh.positions[t[1]] - a, mesh.positions[t[2]] - a);
        // The cross product is left unnormalised, so each face weighs in by its area.
        for (std::uint32_t i : t) mesh.normals[i] += n;
    }
    for (Vec3& n : mesh.normals) n = vec3Normalize(n);
}

std::array<Vec3, 2> bounds(const Mesh& mesh) {
    // An empty mesh gives two zero vectors.
    if (mesh.positions.empty()) return {};
    std::array<Vec3, 2> box{mesh.positions[0], mesh.positions[0]};
    for (const Vec3& p : mesh.positions) {
        box[0] = {std::min(box[0].x, p.x), std::min(box[0].y, p.y), std::min(box[0].z, p.z)};
        box[1] = {std::max(box[1].x, p.x), std::max(box[1].y, p.y), std::max(box[1].z, p.z)};
    }
    return box;
}

}  // namespace kelmar::media
