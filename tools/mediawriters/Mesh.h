#pragma once
// A triangle mesh as the procedural shapes make it and every writer takes it:
// left-handed, y up, front faces wound clockwise seen from the front (the
// engine's, LightWave's and DirectX's convention). Seams carry their own
// vertices, so texture coordinates and normals are per vertex.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/math/Matrix.h"
#include "platform/math/Vector.h"

namespace kelmar::media {

struct Mesh {
    std::vector<Vec3> positions{};
    std::vector<Vec3> normals{};  // one per position
    std::vector<Vec2> uvs{};      // one per position; u right, v down the picture
    std::vector<std::array<std::uint32_t, 3>> triangles{};
    // One per triangle: which of the writer's surfaces or materials it uses.
    std::vector<std::uint32_t> triangleGroups{};

    std::size_t vertexCount() const { return positions.size(); }
};

// `b` added after `a`, its triangles in group `group` (a's keep theirs).
void appendMesh(Mesh& a, const Mesh& b, std::uint32_t group = 0);
// Positions through `m` as points, normals as directions (renormalised).
void transformMesh(Mesh& mesh, const Matrix& m);
// Every triangle in group `group`.
void setGroup(Mesh& mesh, std::uint32_t group);
// Normals as the area-weighted average of the faces at each vertex.
void computeNormals(Mesh& mesh);

// The smallest and largest coordinates of the positions.
std::array<Vec3, 2> bounds(const Mesh& mesh);

}  // namespace kelmar::media
