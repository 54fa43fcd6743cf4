#pragma once
// --triangles: every drawn triangle as its three corners in the space of the
// object that draws it, "triangles":[[x,y,z, x,y,z, x,y,z], ...], so that a
// check can compare the shapes drawn with the file, not just their counts.

#include <vector>

#include "base/JsonWriter.h"
#include "platform/math/Vector.h"
#include "scene/SceneMesh.h"

namespace kelmar::inspect {

// The corners of every triangle of `mesh`'s parts, three per triangle, read
// back from its buffers; indices past the vertices are left out.
void appendMeshTriangles(const SceneMesh& mesh, std::vector<Vec3>& corners);

// Writes "triangles" from corners taken three at a time.
void writeTriangles(const std::vector<Vec3>& corners, JsonWriter& json);

}  // namespace kelmar::inspect
