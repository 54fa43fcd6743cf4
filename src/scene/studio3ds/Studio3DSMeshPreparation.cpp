// Getting the meshes of a 3D Studio file ready to build: faces checked
// against the vertices, normals, and the placement of each object inverted.

#include <algorithm>

#include "scene/studio3ds/Studio3DSReader.h"

namespace kelmar {

namespace {

void dropFacesWithMissingVertices(EditorMesh& mesh, LoadProblems& problems) {
    const std::size_t count = mesh.vertices.size();
    const auto missing = [count](const EditorFace& f) { return f.a >= count || f.b >= count || f.c >= count; };
    const auto dropped = std::remove_if(mesh.faces.begin(), mesh.faces.end(), missing);
    for (auto it = dropped; it != mesh.faces.end(); ++it) problems.note("face refers to a missing vertex (dropped)");
    mesh.faces.erase(dropped, mesh.faces.end());
}

// Face normals from the corners as stored; each vertex gets the average of
// the faces around it, turned to point out of the object.
void computeNormals(EditorMesh& mesh) {
    std::vector<Vec3> sums(mesh.vertices.size());
    std::vector<std::uint32_t> uses(mesh.vertices.size(), 0);
    for (EditorFace& f : mesh.faces) {
        const Vec3& a = mesh.vertices[f.a].position;
        const Vec3& b = mesh.vertices[f.b].position;
        const Vec3& c = mesh.vertices[f.c].position;
        f.normal = vec3Normalize(vec3Cross(a - b, c - b));
        for (std::uint16_t corner : {f.a, f.b, f.c}) {
            sums[corner] += f.normal;
            ++uses[corner];
        }
    }
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const float share = 1.0f / static_cast<float>(std::max<std::uint32_t>(uses[i], 1));
        mesh.vertices[i].normal = -vec3Normalize(sums[i] * share);
    }
}

// The placement (rows x, y, z axis and origin, z up) with its axes swapped
// to y up, inverted: it then takes a file position, axes swapped, into the
// object's own space.
void invertLocalAxes(EditorMesh& mesh, LoadProblems& problems) {
    const Matrix& l = mesh.localAxes;
    Matrix n = matrixIdentity();
    const int rowFrom[4] = {0, 2, 1, 3};
    for (int r = 0; r < 4; ++r) {
        const float* row = l.m[rowFrom[r]];
        n.m[r][0] = row[0];
        n.m[r][1] = row[2];
        n.m[r][2] = row[1];
    }
    mesh.origin = {n._41, n._42, n._43};
    Matrix inverse;
    if (matrixInverse(n, &inverse)) {
        mesh.localAxes = inverse;
    } else {
        problems.note("object axes cannot be inverted (the object is left where it was modelled)");
        mesh.localAxes = matrixIdentity();
    }
}

}  // namespace

void prepareStudio3DSMeshes(Studio3DSScene& scene, LoadProblems& problems) {
    for (EditorMesh& mesh : scene.meshes) {
        dropFacesWithMissingVertices(mesh, problems);
        computeNormals(mesh);
        invertLocalAxes(mesh, problems);
    }
}

}  // namespace kelmar
