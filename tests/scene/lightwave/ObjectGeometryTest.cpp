// Triangles, normals, colours and texture coordinates of object layers, on
// small objects written here and on the real projection files.

#include <gtest/gtest.h>

#include <cmath>

#include "mediawriters/IffBuilder.h"
#include "scene/lightwave/ObjectGeometry.h"
#include "support/RealFiles.h"
#include "support/TestSupport.h"

namespace kelmar {
namespace {

using media::IffBuilder;

Ref<LightWave6Object> readLwo2(const std::vector<unsigned char>& bytes) {
    return readLightWave6Object(bytes.data(), bytes.size(), "test.lwo");
}

// A unit square in the xy plane (a quad, points 0-3) and a triangle beside it
// (points 1, 4, 2), both on surface "A"; `extra` chunks follow.
std::vector<unsigned char> squareAndTriangle(const IffBuilder& extra = {}) {
    IffBuilder c;
    c.chunk("TAGS", IffBuilder().s0("A").s0("B"));
    c.chunk("LAYR", IffBuilder().u2(0).u2(0).vec(0, 0, 0).s0(""));
    c.chunk("PNTS", IffBuilder().vec(0, 0, 0).vec(1, 0, 0).vec(1, 1, 0).vec(0, 1, 0).vec(2, 0, 0));
    c.chunk("POLS", IffBuilder().id("FACE").u2(4).vx(0).vx(1).vx(2).vx(3).u2(3).vx(1).vx(4).vx(2));
    c.chunk("PTAG", IffBuilder().id("SURF").vx(0).u2(0).vx(1).u2(0));
    c.chunk("SURF", IffBuilder().s0("A").s0(""));
    c.chunk("SURF", IffBuilder().s0("B").s0(""));
    c.raw(extra.bytes());
    return IffBuilder::form("LWO2", c);
}

std::vector<Lwo2SurfacePlan> drawAll(const LightWave6Object& o, float degrees) {
    return std::vector<Lwo2SurfacePlan>(o.surfaces.size(), Lwo2SurfacePlan{true, degrees});
}

TEST(ObjectGeometry, PolygonsBecomeTriangleFansOfTheirSurface) {
    auto object = readLwo2(squareAndTriangle());
    ASSERT_TRUE(object);
    const ObjectGeometry g = lightWave6Geometry(*object, object->layers[0], drawAll(*object, 0));
    // Surface B is used by no polygon and gets no part.
    ASSERT_EQ(g.parts.size(), 1u);
    EXPECT_EQ(g.parts[0].surface, 0u);
    ASSERT_EQ(g.vertices.size(), 9u);  // the quad's two triangles and the triangle
    const float expected[9][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}, {1, 0}, {2, 0}, {1, 1}};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(g.vertices[i].x, expected[i][0]) << i;
        EXPECT_EQ(g.vertices[i].y, expected[i][1]) << i;
        EXPECT_EQ(g.vertices[i].colour, 0xFFFFFFFFu);
    }
}

TEST(ObjectGeometry, NormalsAreSmoothedWithinTheSurfaceAngle) {
    // A roof: two quads meeting at the ridge (points 2, 3) at 90 degrees.
    IffBuilder c;
    c.chunk("TAGS", IffBuilder().s0("A"));
    c.chunk("LAYR", IffBuilder().u2(0).u2(0).vec(0, 0, 0).s0(""));
    c.chunk("PNTS", IffBuilder().vec(-1, 0, 0).vec(-1, 0, 1).vec(0, 1, 1).vec(0, 1, 0).vec(1, 0, 1).vec(1, 0, 0));
    c.chunk("POLS", IffBuilder().id("FACE").u2(4).vx(0).vx(1).vx(2).vx(3).u2(4).vx(3).vx(2).vx(4).vx(5));
    c.chunk("PTAG", IffBuilder().id("SURF").vx(0).u2(0).vx(1).u2(0));
    c.chunk("SURF", IffBuilder().s0("A").s0(""));
    auto object = readLwo2(IffBuilder::form("LWO2", c));
    ASSERT_TRUE(object);
    const float h = std::sqrt(0.5f);
    // Face normals (p0 - p1) x (p2 - p1): left roof (h, -h, 0), right roof
    // (-h, -h, 0); negated they point out of the roof: (-h, h, 0), (h, h, 0).
    struct Case {
        float degrees;
        float ridgeX;  // x of the left roof's normal at the ridge
    } cases[] = {{89.0f, -h}, {91.0f, 0.0f}};
    for (const Case& k : cases) {
        const ObjectGeometry g = lightWave6Geometry(*object, object->layers[0], drawAll(*object, k.degrees));
        ASSERT_EQ(g.vertices.size(), 12u);
        // Vertex 2 is the left roof's corner at point 2 (on the ridge), vertex
        // 0 its corner at point 0 (on the eave, never shared).
        EXPECT_NEAR(g.vertices[2].nx, k.ridgeX, 1e-6f) << k.degrees;
        EXPECT_NEAR(g.vertices[2].ny, k.ridgeX == 0.0f ? 1.0f : h, 1e-6f) << k.degrees;
        EXPECT_NEAR(g.vertices[0].nx, -h, 1e-6f);
        EXPECT_NEAR(g.vertices[0].ny, h, 1e-6f);
    }
}

TEST(ObjectGeometry, ColourMapsAndNamedUvMaps) {
    IffBuilder extra;
    extra.chunk("VMAP", IffBuilder().id("RGBA").u2(4).s0("paint").vx(1).vec(1, 0.5f, 0).f4(2.0f));
    extra.chunk("VMAP", IffBuilder().id("TXUV").u2(2).s0("other").vx(0).f4(0.9f).f4(0.9f));
    extra.chunk("VMAP", IffBuilder().id("TXUV").u2(2).s0("main").vx(0).f4(0.25f).f4(0.75f));
    IffBuilder block;
    block.sub("IMAP", IffBuilder().s0("\x80").sub("CHAN", IffBuilder().id("COLR")))
        .sub("PROJ", IffBuilder().u2(PROJECTION_UV))
        .sub("VMAP", IffBuilder().s0("MAIN"));
    extra.chunk("SURF", IffBuilder().s0("A").s0("").sub("BLOK", block));
    auto object = readLwo2(squareAndTriangle(extra));
    ASSERT_TRUE(object);
    // The third SURF chunk is a second "A": plan only it.
    std::vector<Lwo2SurfacePlan> plan(object->surfaces.size());
    plan[2] = {true, 0};
    const ObjectGeometry g = lightWave6Geometry(*object, object->layers[0], plan);
    ASSERT_EQ(g.vertices.size(), 9u);
    // Point 1: alpha 2 is taken as 1; green 0.5 truncates to 127.
    EXPECT_EQ(g.vertices[1].colour, 0xFFFF7F00u);
    EXPECT_EQ(g.vertices[0].colour, 0xFFFFFFFFu);
    // Point 0 from the map named like the block's (letter case aside); v runs down.
    EXPECT_FLOAT_EQ(g.vertices[0].u0, 0.25f);
    EXPECT_FLOAT_EQ(g.vertices[0].v0, 0.25f);
    // Points without an entry keep 0, flipped to 1.
    EXPECT_FLOAT_EQ(g.vertices[1].u0, 0.0f);
    EXPECT_FLOAT_EQ(g.vertices[1].v0, 1.0f);
}

TEST(ObjectGeometry, LightWave5PolygonsByTheirSurfaceNumber) {
    LightWave5Object o;
    o.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    o.corners = {0, 1, 2, 3, 0, 2, 3};
    o.firstCorner = {0, 4, 7};
    o.polygonSurfaces = {2, 1};
    o.surfaces.resize(2);
    std::vector<LwobSurfacePlan> plan(2);
    plan[1].drawn = true;
    plan[1].colour = 0x80402010;
    const ObjectGeometry g = lightWave5Geometry(o, plan);
    ASSERT_EQ(g.parts.size(), 1u);
    EXPECT_EQ(g.parts[0].surface, 1u);
    ASSERT_EQ(g.vertices.size(), 6u);
    EXPECT_EQ(g.vertices[5].colour, 0x80402010u);
    // Both polygons face +z ((p0 - p1) x (p2 - p1) = -z, negated); point 0 is
    // shared by both, with the average of two equal normals.
    EXPECT_FLOAT_EQ(g.vertices[0].nz, 1.0f);
    EXPECT_FLOAT_EQ(g.vertices[0].nx, 0.0f);
}

TEST(ObjectGeometry, PackedColoursClampTheirComponents) {
    EXPECT_EQ(packColour(1, 0, 0, 1), 0xFFFF0000u);
    EXPECT_EQ(packColour(-1, 2, 0.5f, 0), 0x0000FF7Fu);
    EXPECT_EQ(packColour(std::nanf(""), 0, 0, 1), 0xFF000000u);
}

// The projection formulas, written out for the axis of each real file.
struct Expected {
    bool known;
    float u, v;
};

Expected byFormula(const TextureBlock& b, const MeshVertex& vertex) {
    const double pi = 3.141592653589793;
    const double dx = vertex.x - b.centre[0], dy = vertex.y - b.centre[1], dz = vertex.z - b.centre[2];
    const double sx = b.size[0], sy = b.size[1], sz = b.size[2];
    switch (b.projection) {
    case PROJECTION_PLANAR:
        if (b.axis == 0) return {true, float(dz / sz + 0.5), float(0.5 - dy / sy)};
        if (b.axis == 1) return {true, float(dx / sx + 0.5), float(0.5 - dz / sz)};
        return {true, float(dx / sx + 0.5), float(0.5 - dy / sy)};
    case PROJECTION_CYLINDRICAL: {
        const double u = b.axis == 0 ? std::atan2(dz, -dy) : b.axis == 1 ? std::atan2(-dx, dz) : std::atan2(-dx, -dy);
        const double v = b.axis == 0 ? 0.5 - dx / sx : b.axis == 1 ? 0.5 - dy / sy : 0.5 - dz / sz;
        if (u < 0) return {false, 0, 0};  // may be moved across the seam
        return {true, float(u / (2 * pi) * b.wrapWidth), float(v)};
    }
    default: return {false, 0, 0};
    }
}

REAL_FILES_TEST(ObjectGeometry, RealProjectionFilesFollowTheFormulas, "lwo2") {
    const char* files[] = {"earth_planar_x.lwo",      "earth_planar_y.lwo",      "earth_planar_z.lwo",
                           "earth_cylindrical_x.lwo", "earth_cylindrical_y.lwo", "earth_cylindrical_z.lwo"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        const auto bytes = test::readFileBytes(test::fixturesDir() / "lwo2" / file);
        auto object = readLwo2(bytes);
        ASSERT_TRUE(object);
        const TextureBlock* block = object->surfaces[0].imageBlock(iffId("COLR"));
        ASSERT_NE(block, nullptr);
        const ObjectGeometry g = lightWave6Geometry(*object, object->layers[0], drawAll(*object, 0));
        ASSERT_EQ(g.vertices.size(), 528u * 3);
        int checked = 0;
        for (std::size_t i = 0; i < g.vertices.size(); i += 97) {
            const Expected e = byFormula(*block, g.vertices[i]);
            if (!e.known) continue;
            EXPECT_NEAR(g.vertices[i].u0, e.u, 1e-5f) << i;
            EXPECT_NEAR(g.vertices[i].v0, 1.0f - e.v, 1e-5f) << i;
            ++checked;
        }
        EXPECT_GT(checked, 5);
    }
}

REAL_FILES_TEST(ObjectGeometry, RealSphericalFilesFollowTheFormula, "lwo2") {
    const double pi = 3.141592653589793;
    for (const char* file : {"earth_spherical_x.lwo", "earth_spherical_y.lwo", "earth_spherical_z.lwo"}) {
        SCOPED_TRACE(file);
        auto object = readLwo2(test::readFileBytes(test::fixturesDir() / "lwo2" / file));
        ASSERT_TRUE(object);
        const TextureBlock& b = *object->surfaces[0].imageBlock(iffId("COLR"));
        ASSERT_EQ(b.projection, PROJECTION_SPHERICAL);
        const ObjectGeometry g = lightWave6Geometry(*object, object->layers[0], drawAll(*object, 0));
        int checked = 0;
        for (std::size_t t = 0; t < g.vertices.size(); t += 3 * 31) {
            // Heading and pitch of the corner seen from the centre, about the block's axis.
            double u[3], v[3];
            for (int c = 0; c < 3; ++c) {
                const MeshVertex& m = g.vertices[t + c];
                const double dx = m.x - b.centre[0], dy = m.y - b.centre[1], dz = m.z - b.centre[2];
                const double x = b.axis == 0 ? dz : -dx, y = b.axis == 0 ? dx : b.axis == 1 ? dy : dz,
                             z = b.axis == 0 ? -dy : b.axis == 1 ? dz : -dy;
                const double h = (x == 0 && z == 0) ? 0 : z == 0 ? (x < 0 ? pi / 2 : -pi / 2)
                                                         : (z < 0 ? pi - std::atan(x / z) : -std::atan(x / z));
                const double p = (x == 0 && z == 0) ? (y == 0 ? 0 : y < 0 ? -pi / 2 : pi / 2)
                                                    : std::atan(y / std::sqrt(x * x + z * z));
                u[c] = 1 - h / (2 * pi);
                v[c] = 0.5 - p / pi;
                if (b.wrapWidth != 1) u[c] = (u[c] - std::trunc(u[c])) * b.wrapWidth;
                if (b.wrapHeight != 1) v[c] = (v[c] - std::trunc(v[c])) * b.wrapHeight;
            }
            const auto spread = [](const double* a) {
                return std::fabs(a[2] - a[1]) + std::fabs(a[0] - a[1]) + std::fabs(a[2] - a[0]);
            };
            if (spread(u) > 1 || spread(v) > 1) continue;  // seam triangles are moved
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(g.vertices[t + c].u0, u[c], 1e-5);
                EXPECT_NEAR(g.vertices[t + c].v0, 1 - v[c], 1e-5);
            }
            ++checked;
        }
        EXPECT_GT(checked, 5);
    }
}

}  // namespace
}  // namespace kelmar
