// The procedural shapes: closed where they should be, fronts facing out,
// points where the formulas put them; and the walking character's skin,
// weights and walk.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>

#include "CharacterPose.h"
#include "mediawriters/Character.h"
#include "mediawriters/Shapes.h"

namespace kelmar::media {
namespace {

Vec3 faceNormal(const Mesh& m, const std::array<std::uint32_t, 3>& t) {
    const Vec3& a = m.positions[t[0]];
    return vec3Cross(m.positions[t[1]] - a, m.positions[t[2]] - a);
}

// Each triangle's winding gives a normal on the side its vertex normals
// point to, and every index names a vertex.
void expectConsistent(const Mesh& m, const std::string& what) {
    ASSERT_EQ(m.normals.size(), m.positions.size()) << what;
    ASSERT_EQ(m.uvs.size(), m.positions.size()) << what;
    ASSERT_EQ(m.triangleGroups.size(), m.triangles.size()) << what;
    ASSERT_FALSE(m.triangles.empty()) << what;
    int wrong = 0;
    for (const auto& t : m.triangles) {
        for (std::uint32_t i : t) ASSERT_LT(i, m.positions.size()) << what;
        const Vec3 n = faceNormal(m, t);
        EXPECT_GT(vec3LengthSq(n), 0.0f) << what;
        if (vec3Dot(n, m.normals[t[0]] + m.normals[t[1]] + m.normals[t[2]]) <= 0.0f) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << what;
    for (const Vec3& n : m.normals) EXPECT_NEAR(vec3Length(n), 1.0f, 1e-4f) << what;
}

// A closed surface: every edge is shared by exactly two triangles once
// vertices at the same place count as one (seams carry their own vertices).
void expectClosed(const Mesh& m, const std::string& what) {
    std::map<std::tuple<float, float, float>, std::uint32_t> place;
    std::vector<std::uint32_t> id(m.positions.size());
    for (std::size_t i = 0; i < m.positions.size(); ++i) {
        const Vec3& p = m.positions[i];
        // Rounded so that seam points computed by different formulas meet.
        auto r = [](float v) { return std::round(v * 1e4f) / 1e4f; };
        id[i] = place.emplace(std::tuple{r(p.x), r(p.y), r(p.z)}, static_cast<std::uint32_t>(place.size())).first->second;
    }
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> directed;
    for (const auto& t : m.triangles)
        for (int e = 0; e < 3; ++e) ++directed[{id[t[e]], id[t[(e + 1) % 3]]}];
    int open = 0;
    for (const auto& [edge, count] : directed) {
        if (edge.first == edge.second) continue;
        // Consistent winding: each edge is met once in each direction.
        const auto back = directed.find({edge.second, edge.first});
        if (count != 1 || back == directed.end() || back->second != 1) ++open;
    }
    EXPECT_EQ(open, 0) << what;
}

TEST(Shapes, EveryShapeFacesOutAndClosedShapesHaveNoHoles) {
    const auto hills = [](float x, float z) { return 0.3f * std::sin(x) * std::cos(z * 0.5f); };
    const struct {
        const char* what;
        Mesh mesh;
        bool closed;
    } cases[] = {
        {"sphere", sphere(2.0f, 16, 8), true},
        {"torus", torus(2.0f, 0.5f, 24, 12), true},
        {"torus knot", torusKnot(2, 3, 2.0f, 0.3f, 96, 10), true},
        {"box", box(1.0f, 2.0f, 3.0f), true},
        {"tube", tube(1.0f, 0.0f, 2.0f, 12), false},
        {"terrain", terrain(10.0f, 8.0f, 20, 16, hills), false},
    };
    for (const auto& c : cases) {
        expectConsistent(c.mesh, c.what);
        if (c.closed) expectClosed(c.mesh, c.what);
    }
}

TEST(Shapes, PointsLieWhereTheFormulasPutThem) {
    const Mesh ball = sphere(2.0f, 12, 6);
    for (std::size_t i = 0; i < ball.positions.size(); ++i) {
        EXPECT_NEAR(vec3Length(ball.positions[i]), 2.0f, 1e-5f);
        EXPECT_GT(vec3Dot(ball.normals[i], ball.positions[i]), 1.99f);  // straight out
    }
    // v runs from the north pole down.
    EXPECT_NEAR(ball.positions.front().y, 2.0f, 1e-6f);
    EXPECT_NEAR(ball.positions.back().y, -2.0f, 1e-6f);

    const Mesh ring = torus(3.0f, 0.5f, 16, 8);
    for (const Vec3& p : ring.positions) EXPECT_NEAR(std::hypot(std::hypot(p.x, p.z) - 3.0f, p.y), 0.5f, 1e-5f);

    const std::array<Vec3, 2> b = bounds(box(1.0f, 2.0f, 3.0f));
    EXPECT_NEAR(b[0].x, -0.5f, 1e-6f);
    EXPECT_NEAR(b[1].y, 1.0f, 1e-6f);
    EXPECT_NEAR(b[1].z, 1.5f, 1e-6f);

    const Mesh field = terrain(4.0f, 4.0f, 4, 4, [](float x, float z) { return x + 2.0f * z; }, 3.0f);
    ASSERT_EQ(field.positions.size(), 25u);
    for (std::size_t i = 0; i < field.positions.size(); ++i) {
        const Vec3& p = field.positions[i];
        EXPECT_NEAR(p.y, p.x + 2.0f * p.z, 1e-5f);
        // The plane's normal is (-1, 1, -2) normalised.
        EXPECT_NEAR(field.normals[i].y, 1.0f / std::sqrt(6.0f), 1e-5f);
    }
    EXPECT_NEAR(field.uvs.back().x, 3.0f, 1e-6f);  // tiled three times
}

TEST(Shapes, MirroringKeepsFrontsOutside) {
    Mesh ball = sphere(1.0f, 8, 4);
    transformMesh(ball, matrixScaling(-1.0f, 1.0f, 1.0f));
    expectConsistent(ball, "mirrored sphere");
    for (const auto& t : ball.triangles) EXPECT_GT(vec3Dot(faceNormal(ball, t), ball.positions[t[0]]), -1e-6f);
}

TEST(Character, WeightsAreWholeAndTheWalkKeepsItsFeetOnTheGround) {
    const SkinnedCharacter c = walkingCharacter();
    expectConsistent(c.mesh, "character");
    ASSERT_EQ(c.weights.size(), c.mesh.positions.size());
    for (const auto& w : c.weights) {
        ASSERT_FALSE(w.empty());
        EXPECT_LE(w.size(), 2u);
        float sum = 0.0f;
        for (const auto& [bone, weight] : w) {
            EXPECT_LT(bone, c.bones.size());
            sum += weight;
        }
        EXPECT_NEAR(sum, 1.0f, 1e-5f);
    }
    ASSERT_EQ(c.walk.size(), c.bones.size());
    const std::size_t keys = c.walk[0].times.size();
    EXPECT_FLOAT_EQ(c.walk[0].times.back(), c.cycleSeconds);

    // The loop closes: the last key poses the body as the first.
    const std::vector<Vec3> first = posedAtKey(c, 0), last = posedAtKey(c, keys - 1);
    for (std::size_t v = 0; v < first.size(); ++v) EXPECT_NEAR(vec3Length(first[v] - last[v]), 0.0f, 1e-4f);

    // At every key the lowest point is about on the floor, the body stays
    // in one piece (nothing flies off) and the feet take turns in front.
    float leftFront = 0.0f, rightFront = 0.0f;
    for (std::size_t k = 0; k < keys; ++k) {
        const std::vector<Vec3> p = posedAtKey(c, k);
        float lowest = 1e9f, highest = -1e9f, leftZ = 0.0f, rightZ = 0.0f;
        for (std::size_t v = 0; v < p.size(); ++v) {
            lowest = std::min(lowest, p[v].y);
            highest = std::max(highest, p[v].y);
            EXPECT_LT(std::fabs(p[v].x), 0.5f);
            EXPECT_LT(std::fabs(p[v].z), 0.7f);
            if (c.mesh.positions[v].y < 0.1f) (c.mesh.positions[v].x < 0 ? leftZ : rightZ) += p[v].z;
        }
        EXPECT_NEAR(lowest, 0.0f, 0.12f) << "key " << k;
        EXPECT_NEAR(highest, 1.95f, 0.1f) << "key " << k;
        leftFront = std::min(leftFront, leftZ - rightZ);
        rightFront = std::max(rightFront, leftZ - rightZ);
    }
    EXPECT_LT(leftFront, 0.0f);
    EXPECT_GT(rightFront, 0.0f);
}

}  // namespace
}  // namespace kelmar::media
