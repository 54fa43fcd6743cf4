/*
 * Builds procedural meshes. parametricSurface samples a callback on a grid of (columns+1) by
 * (rows+1) vertices with uv equal to the grid fraction, splits each cell into two triangles, drops
 * degenerate ones and flips every winding if the faces on the whole disagree with the callback's
 * normals. sphere, torus, tube, terrain and each face of box call it directly; sweptTube builds a
 * frame along a path for each ring, and torusKnot gives sweptTube a knot path.
 */
#include "Shapes.h"

#include <cmath>
#include <numbers>

#include "platform/math/Angles.h"

namespace kelmar::media {

namespace {

constexpr float kTwoPi = 2.0f * kPi;

// Unnormalised: its length is twice the triangle's area, which matters only for the zero test and
// sign below.
Vec3 faceNormal(const Mesh& m, const std::array<std::uint32_t, 3>& t) {
    const Vec3& a = m.positions[t[0]];
    return vec3Cross(m.positions[t[1]] - a, m.positions[t[2]] - a);
}

}  // namespace

Mesh parametricSurface(int columns, int rows, const SurfaceFunction& surface) {
    Mesh m;
    // Counts below 1 give an empty mesh.
    if (columns < 1 || rows < 1) return m;
    // Vertices per row: with 4 columns the vertex at i 2, row 1 is index 7.
    const int stride = columns + 1;
    for (int j = 0; j <= rows; ++j) {
        for (int i = 0; i <= columns; ++i) {
            const float u = static_cast<float>(i) / columns, v = static_cast<float>(j) / rows;
            Vec3 p, n;
            surface(u, v, p, n);
            m.positions.push_back(p);
            m.normals.push_back(vec3Normalize(n));
            m.uvs.push_back({u, v});
        }
    }
    // Which way round the parameters turn is the shape's business; the
    // normals say which side is out.
    float agreement = 0.0f;
    std::vector<std::array<std::uint32_t, 3>> triangles;
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            const auto a = static_cast<std::uint32_t>(j * stride + i);
            const std::uint32_t b = a + 1, c = a + static_cast<std::uint32_t>(stride), d = c + 1;
            // Each cell a b / c d becomes triangles a b c and b d c.
            for (const std::array<std::uint32_t, 3>& t : {std::array{a, b, c}, std::array{b, d, c}}) {
                const Vec3 n = faceNormal(m, t);
                // Zero-area triangles, such as those at a sphere's poles where a whole row sits at
                // one point, are dropped.
                if (vec3LengthSq(n) < 1e-14f) continue;
                // One vote summed over the whole mesh, so either every triangle is flipped or
                // none.
                agreement += vec3Dot(n, m.normals[t[0]] + m.normals[t[1]] + m.normals[t[2]]);
                triangles.push_back(t);
            }
        }
    }
    if (agreement < 0.0f)
        for (auto& t : triangles) std::swap(t[1], t[2]);
    m.triangles = std::move(triangles);
    m.triangleGroups.assign(m.triangles.size(), 0);
    return m;
}

Mesh sphere(float radius, int slices, int stacks) {
    return parametricSurface(slices, stacks, [radius](float u, float v, Vec3& p, Vec3& n) {
        // a runs around the y axis, b from the top pole at v 0 to the bottom at v 1.
        const float a = u * kTwoPi, b = v * kPi;
        n = {std::sin(b) * std::cos(a), std::cos(b), std::sin(b) * std::sin(a)};
        p = n * radius;
    });
}

Mesh torus(float ringRadius, float tubeRadius, int ringSegments, int tubeSegments) {
    return parametricSurface(ringSegments, tubeSegments, [=](float u, float v, Vec3& p, Vec3& n) {
        const float a = u * kTwoPi, b = v * kTwoPi;
        // n points from the tube's centre ring outward; the ring lies in the xz plane.
        n = {std::cos(b) * std::cos(a), std::sin(b), std::cos(b) * std::sin(a)};
        p = Vec3{std::cos(a) * ringRadius, 0.0f, std::sin(a) * ringRadius} + n * tubeRadius;
    });
}

Mesh sweptTube(const std::function<Vec3(float t)>& path, bool closed, float tubeRadius, int pathSegments,
               int tubeSegments) {
    // Half a quarter segment in t: 16 path segments give h = 1/128, an eighth of a 1/16 segment.
    const float h = 0.5f / static_cast<float>(std::max(pathSegments, 1) * 4);
    return parametricSurface(pathSegments, tubeSegments, [=, &path](float u, float v, Vec3& p, Vec3& n) {
        // A closed path's last ring is its first, to the bit, so no crack
        // opens where they meet. Central differences; an open path's ends use
        // one-sided ones.
        const float t = closed && u >= 1.0f ? 0.0f : u;
        // For a closed path t0 may fall below 0 and t1 above 1, so the path is sampled outside
        // 0..1; torusKnot's path repeats there.
        const float t0 = closed ? t - h : std::max(0.0f, t - h);
        const float t1 = closed ? t + h : std::min(1.0f, t + h);
        const Vec3 c = path(t), before = path(t0), after = path(t1);
        const Vec3 tangent = vec3Normalize(after - before);
        // The second difference points into the bend, so crossing it with the tangent gives the
        // binormal.
        Vec3 binormal = vec3Cross(tangent, (after - c) - (c - before));
        // Where the path runs straight its bend gives no frame: any side will do.
        if (vec3LengthSq(binormal) < 1e-12f) {
            // The up guess switches to x when the tangent is nearly vertical, so the cross product
            // does not vanish.
            const Vec3 up = std::fabs(tangent.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
            binormal = vec3Cross(tangent, up);
        }
        binormal = vec3Normalize(binormal);
        // Normal and binormal span the ring's plane; v turns n once around the tangent.
        const Vec3 normal = vec3Cross(binormal, tangent);
        const float a = v * kTwoPi;
        n = normal * std::cos(a) + binormal * std::sin(a);
        p = c + n * tubeRadius;
    });
}

Mesh torusKnot(int p, int q, float radius, float tubeRadius, int pathSegments, int tubeSegments) {
    // In double: the angles reach many turns, where float loses the detail.
    auto path = [=](float t) {
        // p turns around the y axis, q around the tube; r ranges from radius * 0.6 / 1.4 to
        // radius, and the height is within radius * 0.4 / 1.4 either way.
        const double a = t * 2.0 * std::numbers::pi * p, b = t * 2.0 * std::numbers::pi * q;
        const double r = radius * (1.0 + 0.4 * std::cos(b)) / 1.4;
        return Vec3{static_cast<float>(r * std::cos(a)), static_cast<float>(radius * 0.4 / 1.4 * std::sin(b)),
                    static_cast<float>(r * std::sin(a))};
    };
    return sweptTube(path, true, tubeRadius, pathSegments, tubeSegments);
}

Mesh tube(float radius, float y0, float y1, int segments) {
    // A single row: v 0 lies at y1 and v 1 at y0.
    return parametricSurface(segments, 1, [=](float u, float v, Vec3& p, Vec3& n) {
        const float a = u * kTwoPi;
        n = {std::cos(a), 0.0f, std::sin(a)};
        p = n * radius + Vec3{0.0f, y1 + (y0 - y1) * v, 0.0f};
    });
}

// Six one-cell faces appended, each with its own four vertices so normals stay flat: 24 vertices
// and 12 triangles, all in group 0.
Mesh box(float width, float height, float depth) {
    const Vec3 half{width * 0.5f, height * 0.5f, depth * 0.5f};
    Mesh m;
    // Each face: its outward axis, and the directions u and v run along.
    const struct {
        Vec3 out, right, down;
    } faces[] = {
        {{0, 0, -1}, {1, 0, 0}, {0, -1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, -1, 0}},
        {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},   {{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},   {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    };
    auto scaled = [&](const Vec3& d) { return Vec3{d.x * half.x, d.y * half.y, d.z * half.z}; };
    for (const auto& f : faces) {
        appendMesh(m, parametricSurface(1, 1, [&](float u, float v, Vec3& p, Vec3& n) {
                       n = f.out;
                       // u and v map to -1..1 across the face, centred on the face's outward
                       // offset.
                       p = scaled(f.out) + scaled(f.right) * (2.0f * u - 1.0f) + scaled(f.down) * (2.0f * v - 1.0f);
                   }));
    }
    return m;
}

Mesh terrain(float width, float depth, int cellsX, int cellsZ, const std::function<float(float x, float z)>& height,
             float tiles) {
    // One cell's size, the step for the slope samples; counts below 1 count as 1.
    const float dx = width / static_cast<float>(std::max(cellsX, 1));
    const float dz = depth / static_cast<float>(std::max(cellsZ, 1));
    Mesh m = parametricSurface(cellsX, cellsZ, [&](float u, float v, Vec3& p, Vec3& n) {
        // x runs from -width/2 to width/2; z from +depth/2 at v 0 down to -depth/2.
        const float x = (u - 0.5f) * width, z = (0.5f - v) * depth;
        p = {x, height(x, z), z};
        // The slope from the neighbours a cell away.
        const float sx = (height(x + dx, z) - height(x - dx, z)) / (2.0f * dx);
        const float sz = (height(x, z + dz) - height(x, z - dz)) / (2.0f * dz);
        // Normal from the two slopes; parametricSurface normalises it.
        n = {-sx, 1.0f, -sz};
    });
    // `tiles` repeats the picture: 4 makes uv run 0..4.
    for (Vec2& uv : m.uvs) uv = {uv.x * tiles, uv.y * tiles};
    return m;
}

}  // namespace kelmar::media
