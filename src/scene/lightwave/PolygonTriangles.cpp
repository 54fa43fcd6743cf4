#include "scene/lightwave/PolygonTriangles.h"

#include <algorithm>
#include <cmath>

namespace kelmar {

namespace {

struct Point2 {
    double x, y;
};

// Twice the signed area of (a, b, c): positive when they turn counter-clockwise.
double turn(const Point2& a, const Point2& b, const Point2& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

void fan(std::size_t count, std::vector<CornerTriangle>& triangles) {
    triangles.clear();
    for (std::uint32_t k = 1; k + 1 < count; ++k) triangles.push_back({0, k, k + 1});
}

// The corners in the plane most nearly facing `normal`, its two axes chosen
// so that the polygon runs counter-clockwise there.
std::vector<Point2> projected(std::span<const Float3> corners, const Float3& normal) {
    const double ax = std::fabs(normal[0]), ay = std::fabs(normal[1]), az = std::fabs(normal[2]);
    int u = 0, v = 1;  // z faces most: x, y
    if (ax >= ay && ax >= az) {
        u = 1, v = 2;  // y, z
        if (normal[0] < 0) std::swap(u, v);
    } else if (ay >= az) {
        u = 2, v = 0;  // z, x
        if (normal[1] < 0) std::swap(u, v);
    } else if (normal[2] < 0) {
        std::swap(u, v);
    }
    std::vector<Point2> points;
    points.reserve(corners.size());
    for (const Float3& c : corners) points.push_back({c[static_cast<std::size_t>(u)], c[static_cast<std::size_t>(v)]});
    return points;
}

bool samePlace(const Point2& a, const Point2& b) { return a.x == b.x && a.y == b.y; }

// Whether p lies inside or on the triangle (a, b, c), which turns
// counter-clockwise.
bool inside(const Point2& p, const Point2& a, const Point2& b, const Point2& c) {
    return turn(a, b, p) >= 0 && turn(b, c, p) >= 0 && turn(c, a, p) >= 0;
}

// Ear clipping on a counter-clockwise ring. False when it gets stuck, which
// only a polygon that crosses itself does, or runs out of budget.
bool clipEars(const std::vector<Point2>& points, double tolerance, std::vector<CornerTriangle>& triangles) {
    triangles.clear();
    // Ears are usually found at once; a budget of corner tests keeps a
    // pathological outline from taking cubic time (it gets the fan).
    std::size_t budget = 8 * points.size() * points.size();
    std::vector<std::uint32_t> ring(points.size());
    for (std::uint32_t i = 0; i < ring.size(); ++i) ring[i] = i;
    std::size_t i = 0;
    std::size_t sinceLastCut = 0;
    while (ring.size() > 3) {
        if (sinceLastCut > ring.size()) {
            // No ear left: drop a corner that lies on the line through its
            // neighbours (it bounds no area), or give up.
            bool dropped = false;
            for (std::size_t k = 0; k < ring.size() && !dropped; ++k) {
                const Point2& p = points[ring[(k + ring.size() - 1) % ring.size()]];
                const Point2& q = points[ring[(k + 1) % ring.size()]];
                if (std::fabs(turn(p, points[ring[k]], q)) <= tolerance) {
                    ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(k));
                    dropped = true;
                }
            }
            if (!dropped) return false;
            sinceLastCut = 0;
            i = 0;
            continue;
        }
        const std::size_t n = ring.size();
        const std::uint32_t prev = ring[(i + n - 1) % n], here = ring[i % n], next = ring[(i + 1) % n];
        const Point2 &a = points[prev], &b = points[here], &c = points[next];
        bool ear = turn(a, b, c) > tolerance;
        if (ear && budget < n) return false;
        if (ear) budget -= n;
        for (std::size_t k = 0; ear && k < n; ++k) {
            const Point2& p = points[ring[k]];
            if (ring[k] == prev || ring[k] == here || ring[k] == next) continue;
            if (samePlace(p, a) || samePlace(p, b) || samePlace(p, c)) continue;
            if (inside(p, a, b, c)) ear = false;
        }
        if (ear) {
            triangles.push_back({prev, here, next});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i % n));
            sinceLastCut = 0;
            if (i >= ring.size()) i = 0;
        } else {
            i = (i + 1) % n;
            ++sinceLastCut;
        }
    }
    const Point2 &a = points[ring[0]], &b = points[ring[1]], &c = points[ring[2]];
    if (turn(a, b, c) > tolerance) triangles.push_back({ring[0], ring[1], ring[2]});
    return true;
}

}  // namespace

Float3 polygonNormal(std::span<const Float3> corners) {
    double n[3] = {0, 0, 0};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Float3& a = corners[i];
        const Float3& b = corners[(i + 1) % corners.size()];
        n[0] += (static_cast<double>(a[1]) - b[1]) * (static_cast<double>(a[2]) + b[2]);
        n[1] += (static_cast<double>(a[2]) - b[2]) * (static_cast<double>(a[0]) + b[0]);
        n[2] += (static_cast<double>(a[0]) - b[0]) * (static_cast<double>(a[1]) + b[1]);
    }
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (!(length > 0.0) || !std::isfinite(length)) return {0.0f, 0.0f, 0.0f};
    return {static_cast<float>(n[0] / length), static_cast<float>(n[1] / length), static_cast<float>(n[2] / length)};
}

void triangulatePolygon(std::span<const Float3> corners, std::vector<CornerTriangle>& triangles) {
    const std::size_t n = corners.size();
    if (n <= 3 || n > kMaxClippedCorners) return fan(n, triangles);
    const Float3 normal = polygonNormal(corners);
    if (normal == Float3{0.0f, 0.0f, 0.0f}) return fan(n, triangles);
    const std::vector<Point2> points = projected(corners, normal);

    // Twice the area, and a tolerance for turns that are straight but for
    // rounding, scaled by the polygon's size.
    double area = 0.0, extent = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        area += turn({0, 0}, points[i], points[(i + 1) % n]);
        extent = std::max({extent, std::fabs(points[i].x - points[0].x), std::fabs(points[i].y - points[0].y)});
    }
    const double tolerance = extent * extent * 1e-9;
    if (!(area > tolerance)) return fan(n, triangles);

    // No corner turning the other way: convex (or at worst wound round more
    // than once, which no cut mends), and the fan is its triangulation.
    bool reflex = false;
    for (std::size_t i = 0; i < n && !reflex; ++i)
        reflex = turn(points[(i + n - 1) % n], points[i], points[(i + 1) % n]) < -tolerance;
    if (!reflex) return fan(n, triangles);

    // The cut must cover exactly the outline; a polygon that crosses itself
    // has no outline to cover, and gets the fan.
    if (!clipEars(points, tolerance, triangles)) return fan(n, triangles);
    double covered = 0.0;
    for (const CornerTriangle& t : triangles) covered += turn(points[t[0]], points[t[1]], points[t[2]]);
    if (std::fabs(covered - area) > 1e-6 * area) fan(n, triangles);
}

}  // namespace kelmar
