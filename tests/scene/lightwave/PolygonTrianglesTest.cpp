// Polygons cut into triangles: hand-drawn concave outlines whose areas are
// known are covered exactly, convex ones keep the fan from their first
// corner, and outlines with no proper inside fall back to the fan; and the
// real concave polygons of the fixture objects.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "scene/lightwave/ObjectGeometry.h"
#include "scene/lightwave/PolygonTriangles.h"
#include "support/RealFiles.h"
#include "support/TestSupport.h"

namespace kelmar {
namespace {

struct Outline {
    const char* name;
    std::vector<std::array<float, 2>> points;  // counter-clockwise in x, y
    double area;
};

const std::vector<Outline>& concaveOutlines() {
    static const std::vector<Outline> outlines = [] {
        std::vector<Outline> o = {
            {"L", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, 2 * 1 + 1 * 2},
            {"U", {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}, 3 * 3 - 1 * 2},
            // The L again with corners on its straight sides, one of them
            // where the inner corner's line meets the outside.
            {"L with collinear points", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1.5f, 1}, {1, 1}, {1, 2}, {1, 3}, {0, 3}, {0, 1.5f}, {0, 1}},
             4},
            // A comb: three teeth of width 1 and height 2 on a 5 x 1 back.
            {"comb", {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}},
             5 + 3 * 2},
        };
        // A five-pointed star: ten triangles (centre, inner corner, outer
        // corner), each R r sin(36 degrees) / 2 for R = 2, r = 1.
        Outline star{"star", {}, 10 * 0.5 * 2 * 1 * std::sin(36 * M_PI / 180)};
        for (int k = 0; k < 10; ++k) {
            const double angle = M_PI / 2 + k * M_PI / 5, radius = k % 2 == 0 ? 2.0 : 1.0;
            star.points.push_back({static_cast<float>(radius * std::cos(angle)), static_cast<float>(radius * std::sin(angle))});
        }
        o.push_back(star);
        return o;
    }();
    return outlines;
}

// The outline placed in 3D: in the plane through `origin` spanned by `u`
// and `v`.
std::vector<Float3> placed(const Outline& o, const Float3& origin, const Float3& u, const Float3& v) {
    std::vector<Float3> out;
    for (const auto& p : o.points)
        out.push_back({origin[0] + p[0] * u[0] + p[1] * v[0], origin[1] + p[0] * u[1] + p[1] * v[1],
                       origin[2] + p[0] * u[2] + p[1] * v[2]});
    return out;
}

Float3 sub(const Float3& a, const Float3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Float3 cross(const Float3& a, const Float3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const Float3& a, const Float3& b) { return double(a[0]) * b[0] + double(a[1]) * b[1] + double(a[2]) * b[2]; }

// Twice the triangle's area, signed by whether it turns as `normal` says.
double signedDoubleArea(const Float3& a, const Float3& b, const Float3& c, const Float3& normal) {
    return dot(cross(sub(b, a), sub(c, a)), normal);
}

// Whether p (in the outline's own 2D terms) is inside the outline: crossings
// of a ray to the right.
bool insideOutline(const Outline& o, double x, double y) {
    bool in = false;
    const std::size_t n = o.points.size();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const double xi = o.points[i][0], yi = o.points[i][1], xj = o.points[j][0], yj = o.points[j][1];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

TEST(PolygonTriangles, ConcaveOutlinesAreCoveredExactlyInAnyPlaneAndWinding) {
    // Planes: the xy plane; a tilted one; and the xy plane seen from behind
    // (v along -y, so the corners run clockwise seen from +z).
    struct Plane {
        const char* name;
        Float3 origin, u, v;
    } planes[] = {{"xy", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                  {"tilted", {5, -2, 7}, {0.6f, 0.8f, 0}, {0, 0, 1}},
                  {"mirrored", {0, 0, 0}, {1, 0, 0}, {0, -1, 0}}};
    for (const Outline& o : concaveOutlines()) {
        for (const Plane& plane : planes) {
            SCOPED_TRACE(std::string(o.name) + " in the " + plane.name + " plane");
            const std::vector<Float3> corners = placed(o, plane.origin, plane.u, plane.v);
            const Float3 normal = cross(plane.u, plane.v);
            const Float3 found = polygonNormal(corners);
            EXPECT_NEAR(dot(found, normal), 1.0, 1e-5) << "the corners run counter-clockwise round it";
            std::vector<CornerTriangle> triangles;
            triangulatePolygon(corners, triangles);
            ASSERT_FALSE(triangles.empty());
            EXPECT_LE(triangles.size(), corners.size() - 2);
            double covered = 0.0;
            for (const CornerTriangle& t : triangles) {
                for (std::uint32_t k : t) ASSERT_LT(k, corners.size());
                const double a = signedDoubleArea(corners[t[0]], corners[t[1]], corners[t[2]], normal) / 2;
                EXPECT_GT(a, 0.0) << "wound as the polygon";
                covered += std::fabs(a);
                // Each triangle lies inside the outline.
                double cx = 0, cy = 0;
                for (std::uint32_t k : t) {
                    cx += o.points[k][0] / 3.0;
                    cy += o.points[k][1] / 3.0;
                }
                EXPECT_TRUE(insideOutline(o, cx, cy)) << "triangle " << t[0] << "," << t[1] << "," << t[2];
            }
            EXPECT_NEAR(covered, o.area, 1e-4 * o.area);
        }
    }
}

TEST(PolygonTriangles, ConvexAndUnusablePolygonsGetTheFanFromTheFirstCorner) {
    struct Case {
        const char* name;
        std::vector<Float3> corners;
    } cases[] = {
        {"square", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}},
        {"hexagon, clockwise", {{0, 0, 0}, {-1, 1, 0}, {0, 2, 0}, {1, 2, 0}, {2, 1, 0}, {1, 0, 0}}},
        {"square with a corner on a side", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}},
        {"all on one line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}},
        {"all at one point", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}},
        {"a bow tie (crosses itself)", {{0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 1, 0}}},
        {"a figure eight of squares", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}, {1, 1, 0}, {0, 1, 0}}},
        {"not a number", {{0, 0, 0}, {NAN, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5f, 0.5f, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CornerTriangle> triangles{{7, 7, 7}};  // replaced, not appended to
        triangulatePolygon(c.corners, triangles);
        ASSERT_EQ(triangles.size(), c.corners.size() - 2);
        for (std::uint32_t k = 0; k < triangles.size(); ++k)
            EXPECT_EQ(triangles[k], (CornerTriangle{0, k + 1, k + 2})) << k;
    }
    std::vector<CornerTriangle> triangles{{7, 7, 7}};
    triangulatePolygon(std::vector<Float3>{{0, 0, 0}, {1, 0, 0}}, triangles);
    EXPECT_TRUE(triangles.empty()) << "two corners make no triangle";
}

REAL_FILES_TEST(PolygonTriangles, TheFixturesConcavePolygonsAreCoveredExactly, "lwo2", "lwob") {
    // Each object is one 66-corner polygon in a plane; the fan from its
    // first corner covered about 13 times its area.
    struct Case {
        const char* file;
        bool lwob;
    } cases[] = {{"lwo2/concave_polygon.lwo", false}, {"lwob/ConcavePolygon.lwo", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto bytes = test::readFileBytes(test::fixturesDir() / c.file);
        std::vector<Float3> corners;
        ObjectGeometry g;
        if (c.lwob) {
            auto object = readLightWave5Object(bytes.data(), bytes.size(), c.file);
            ASSERT_TRUE(object);
            ASSERT_EQ(object->polygonCount(), 1u);
            for (std::uint16_t p : object->polygon(0)) corners.push_back(object->points[p]);
            std::vector<LwobSurfacePlan> plan(object->surfaces.size());
            for (LwobSurfacePlan& s : plan) s.drawn = true;
            g = lightWave5Geometry(*object, plan);
        } else {
            auto object = readLightWave6Object(bytes.data(), bytes.size(), c.file);
            ASSERT_TRUE(object);
            const PolygonList* faces = object->layers[0].faceList();
            ASSERT_TRUE(faces);
            ASSERT_EQ(faces->polygonCount(), 1u);
            for (std::uint32_t p : faces->polygon(0)) corners.push_back(object->layers[0].points[p]);
            g = lightWave6Geometry(*object, object->layers[0],
                                   std::vector<Lwo2SurfacePlan>(object->surfaces.size(), Lwo2SurfacePlan{true, 0}));
        }
        ASSERT_EQ(corners.size(), 66u);
        const Float3 normal = polygonNormal(corners);
        // The polygon's area by the shoelace sum in its plane.
        double area = 0.0;
        for (std::size_t i = 0; i < corners.size(); ++i)
            area += dot(cross(corners[i], corners[(i + 1) % corners.size()]), normal) / 2;
        EXPECT_NEAR(area, 0.2455, 5e-4);
        ASSERT_EQ(g.vertices.size() % 3, 0u);
        ASSERT_GT(g.vertices.size(), 0u);
        double covered = 0.0;
        for (std::size_t i = 0; i < g.vertices.size(); i += 3) {
            const auto at = [&](std::size_t k) { return Float3{g.vertices[k].x, g.vertices[k].y, g.vertices[k].z}; };
            const double a = signedDoubleArea(at(i), at(i + 1), at(i + 2), normal) / 2;
            EXPECT_GT(a, 0.0) << "triangle " << i / 3 << " wound as the polygon";
            covered += std::fabs(a);
        }
        EXPECT_NEAR(covered, area, 1e-4 * area);
    }
}

}  // namespace
}  // namespace kelmar
