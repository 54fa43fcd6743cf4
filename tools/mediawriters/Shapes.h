#pragma once
// Procedural shapes as meshes (see Mesh.h): each centred on the origin unless
// said otherwise, with normals pointing out and texture coordinates running
// 0..1 across the surface's natural parameters.

#include <functional>

#include "Mesh.h"

namespace kelmar::media {

// A surface given by its parameters: for u and v in [0, 1] the point and the
// outward normal. Sampled on a (columns + 1) x (rows + 1) grid with uv = (u, v);
// triangles of no area (at poles) are left out, and the winding follows the
// normals.
using SurfaceFunction = std::function<void(float u, float v, Vec3& position, Vec3& normal)>;
Mesh parametricSurface(int columns, int rows, const SurfaceFunction& surface);

// u around the y axis, v from the north pole (top) to the south.
Mesh sphere(float radius, int slices, int stacks);
// Around the y axis: `ringRadius` to the tube's centre, u around the ring,
// v around the tube.
Mesh torus(float ringRadius, float tubeRadius, int ringSegments, int tubeSegments);
// A tube `tubeRadius` thick along a closed or open path (t in [0, 1]); u
// along the path, v around the tube. Open ends stay open.
Mesh sweptTube(const std::function<Vec3(float t)>& path, bool closed, float tubeRadius, int pathSegments,
               int tubeSegments);
// The (p, q) torus knot: p turns around the y axis while winding q times
// through the hole; `radius` to the knot's mid-line.
Mesh torusKnot(int p, int q, float radius, float tubeRadius, int pathSegments, int tubeSegments);
// A cylinder wall along y from y0 to y1 (no caps), u around, v down.
Mesh tube(float radius, float y0, float y1, int segments);
// A box of the given full sizes, each face its own four corners with uv 0..1.
Mesh box(float width, float height, float depth);
// A height field over x in [-width/2, width/2] and z in [-depth/2, depth/2]
// facing up: y = height(x, z); uv spans the whole field `tiles` times.
Mesh terrain(float width, float depth, int cellsX, int cellsZ, const std::function<float(float x, float z)>& height,
             float tiles = 1.0f);

}  // namespace kelmar::media
