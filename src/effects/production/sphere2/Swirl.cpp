/*
 * Computes eight spiral paths of 91 points from a time value, then wraps each in a ten-sided tube
 * and writes all tubes as one white triangle list. The constructor precomputes the ring sine and
 * cosine tables and sizes the vertex buffer once. build reuses that buffer and returns a reference
 * to it, so each call overwrites the last result.
 */
#include "effects/production/sphere2/Swirl.h"

#include <cmath>

#include "platform/math/Angles.h"

namespace kelmar {

namespace {

// The ring's own axes around direction d: u across it in the x-y plane,
// v across it and u.
void ringAxes(Vec3 d, Vec3& u, Vec3& v) {
    // A zero direction is treated as +z, giving u = (0,1,0) and v = (-1,0,0).
    if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f) d = Vec3{0.0f, 0.0f, 1.0f};
    const float yaw = std::atan2(d.y, d.x);
    const float pitch = std::atan2(d.z, std::sqrt(d.x * d.x + d.y * d.y));
    const float half = static_cast<float>(kPiDouble / 2);
    // For d along +x, yaw and pitch are 0, so u = (0,1,0) and v = (0,0,1).
    u = Vec3{std::cos(yaw + half), std::sin(yaw + half), 0.0f};
    const float across = std::cos(pitch + half);
    v = Vec3{across * std::cos(yaw), across * std::sin(yaw), std::sin(pitch + half)};
}

float ringRadius(int point) {
    // The tube starts almost closed at the centre, keeps radius 0.06 and pinches shut at its outer
    // point.
    if (point == 0) return 0.01f;
    return point == Swirl::kPoints - 1 ? 0.0f : 0.06f;
}

}  // namespace

Swirl::Swirl() {
    for (int i = 0; i < kSides; ++i) {
        sines_[i] = static_cast<float>(std::sin(i * 2 * kPiDouble / kSides));
        cosines_[i] = static_cast<float>(std::cos(i * 2 * kPiDouble / kSides));
    }
    // 8 paths × 5400 vertices gives 43200, which build fills exactly on every call.
    vertices_.resize(kPaths * kVerticesPerPath);
}

std::array<Swirl::Path, Swirl::kPaths> Swirl::paths(double x) {
    static constexpr std::array<Vec3, kPaths> kCorners{{{-1, 1, 1},
                                                        {1, 1, 1},
                                                        {1, -1, 1},
                                                        {-1, -1, 1},
                                                        {-1, 1, -1},
                                                        {1, 1, -1},
                                                        {1, -1, -1},
                                                        {-1, -1, -1}}};
    const double s = 0.0005 * x;
    const double q1 = 0.51 * s, q2 = 0.41 * s, q3 = 0.61 * s;
    const double d0 = s + 0.05 * (std::cos(0.21 * s + 0.723) + std::cos(q2 + 0.123) + std::cos(q1 + 0.234) +
                                  std::sin(q3 + 0.623));
    // The four-term sum keeps step between 0.005 − 0.014 and 0.005 + 0.014.
    const double step = 0.005 + 0.0035 * (std::sin(0.021 * s + 1.723) + std::cos(q1 + 0.0234) +
                                          std::cos(q2 + 0.0123) + std::cos(q3 + 0.0623));
    std::array<Path, kPaths> result;
    for (int k = 0; k < kPoints; ++k) {
        // Each point's angles shift by step per point. h scales the point from 0 at k = 0 to 1.6
        // at k = 90.
        const double d = d0 - k * step;
        const double h = k * (1.6 / 90.0);
        const double ca = std::cos(2.4 * d), sa = std::sin(2.4 * d);
        const double cb = std::cos(4.5 * d), sb = std::sin(4.5 * d);
        const double cg = std::cos(4.6 * d), sg = std::sin(4.6 * d);
        for (int p = 0; p < kPaths; ++p) {
            double px = kCorners[p].x, py = kCorners[p].y, pz = kCorners[p].z;
            const double x1 = px * ca - py * sa, y1 = px * sa + py * ca;
            px = x1;
            py = y1;
            const double x2 = px * cb - pz * sb, z2 = px * sb + pz * cb;
            px = x2;
            pz = z2;
            const double y3 = py * cg - pz * sg, z3 = py * sg + pz * cg;
            result[p][k] = Vec3{static_cast<float>(px * h), static_cast<float>(y3 * h), static_cast<float>(z3 * h)};
        }
    }
    return result;
}

const std::vector<MeshVertex>& Swirl::build(const std::array<Path, kPaths>& paths) {
    MeshVertex* out = vertices_.data();
    std::array<std::array<Vec3, kSides + 1>, 2> unit;  // previous and current ring
    for (const Path& path : paths) {
        for (int b = 0; b < kPoints; ++b) {
            // The tangent uses a central difference inside the path and one-sided differences at
            // its two ends.
            const Vec3 d = b == 0 ? path[1] - path[0]
                                  : (b == kPoints - 1 ? path[b] - path[b - 1] : path[b + 1] - path[b - 1]);
            Vec3 u, v;
            ringAxes(d, u, v);
            // Two ring buffers alternate by parity, since each segment needs only this ring and
            // the one before.
            std::array<Vec3, kSides + 1>& ring = unit[b % 2];
            for (int i = 0; i < kSides; ++i) ring[i] = u * sines_[i] + v * cosines_[i];
            ring[kSides] = ring[0];
            if (b == 0) continue;
            const std::array<Vec3, kSides + 1>& before = unit[(b - 1) % 2];
            const float r = ringRadius(b), rBefore = ringRadius(b - 1);
            auto vertex = [&](const Vec3& n, float radius, const Vec3& centre) {
                const Vec3 p = n * radius + centre;
                *out++ = MeshVertex{p.x, p.y, p.z, n.x, n.y, n.z, 0xFFFFFFFFu, 0, 0, 0, 0};
            };
            // Each side gives two triangles, six vertices, so out advances exactly
            // kVerticesPerPath per path.
            for (int i = 0; i < kSides; ++i) {
                vertex(ring[i], r, path[b]);
                vertex(ring[i + 1], r, path[b]);
                vertex(before[i + 1], rBefore, path[b - 1]);
                vertex(ring[i], r, path[b]);
                vertex(before[i + 1], rBefore, path[b - 1]);
                vertex(before[i], rBefore, path[b - 1]);
            }
        }
    }
    return vertices_;
}

}  // namespace kelmar
