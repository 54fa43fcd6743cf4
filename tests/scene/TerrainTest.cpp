// The terrain's height field built from pictures, against positions,
// texture coordinates and normals worked out by hand; the sizes it takes.

#include <gtest/gtest.h>

#include <cmath>

#include "scene/Terrain.h"

namespace kelmar {
namespace {

PixelBlock picture(std::uint32_t width, std::uint32_t height, std::uint32_t pixel = packPixel(0, 0, 0)) {
    return PixelBlock{width, height, std::vector<std::uint32_t>(std::size_t{width} * height, pixel)};
}

// Builds from `map`, quietly.
Ref<Terrain> built(PixelBlock map, float stride, float tile, float maxHeight) {
    // Stride, tile and maximum height are set before the height map is handed over and built, so
    // build sees them; a refused map fails the calling test through EXPECT_TRUE, but the terrain
    // is still built and returned.
    auto terrain = makeRef<Terrain>();
    terrain->setStride(stride);
    terrain->setTile(tile);
    terrain->setMaxHeight(maxHeight);
    testing::internal::CaptureStderr();
    const bool taken = terrain->setHeightmap(std::move(map), "map.tga");
    // The captured messages are thrown away, and only whether the map was taken is checked.
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(taken);
    terrain->build(nullptr);
    return terrain;
}

TEST(Terrain, AThreeByThreeWhiteMap) {
    const Ref<Terrain> terrain = built(picture(3, 3, packPixel(255, 255, 255)), 16.0f, 4.0f, 0.8f);
    ASSERT_EQ(terrain->side(), 3u);
    ASSERT_EQ(terrain->vertices().size(), 9u);
    // A side of 3 gives 2 × 2 cells of two triangles each, so 8 triangles and 24 indices.
    EXPECT_EQ(terrain->triangles().size(), 8u * 3);
    // Row r, column c: x = -16 + 16c, z = 16 - 16r, u = 2c, v = 2r; white
    // is brightness 252, times 0.8.
    for (std::uint32_t r = 0; r < 3; ++r) {
        for (std::uint32_t c = 0; c < 3; ++c) {
            // Vertices run row by row, so index 4 is the middle one, expected at x = 0, z = 0 with
            // u = v = 2; every vertex sits at 252 × 0.8 = 201.6.
            const MeshVertex& v = terrain->vertices()[r * 3 + c];
            const std::string at = "row " + std::to_string(r) + " column " + std::to_string(c);
            EXPECT_FLOAT_EQ(v.x, -16.0f + 16.0f * static_cast<float>(c)) << at;
            EXPECT_FLOAT_EQ(v.z, 16.0f - 16.0f * static_cast<float>(r)) << at;
            EXPECT_FLOAT_EQ(v.y, 201.6f) << at;
            EXPECT_FLOAT_EQ(v.u0, 2.0f * static_cast<float>(c)) << at;
            EXPECT_FLOAT_EQ(v.v0, 2.0f * static_cast<float>(r)) << at;
            EXPECT_EQ(v.colour, 0xFFFFFFFFu) << at;
            EXPECT_FLOAT_EQ(v.ny, 1.0f) << at << ": flat ground faces up";
        }
    }
    // Each cell (i00, i01, i11), (i11, i10, i00).
    const std::uint32_t firstCell[6] = {0, 1, 4, 4, 3, 0};
    // Cell (0, 0) has corners i00 = 0, i01 = 1, i10 = 3, i11 = 4.
    for (int k = 0; k < 6; ++k) EXPECT_EQ(terrain->triangles()[k], firstCell[k]);
    const std::uint32_t lastCell[6] = {4, 5, 8, 8, 7, 4};
    // Cells follow each other six indices apart, so the last cell, (1, 1), starts at 3 × 6 = 18,
    // with i00 = 4 and i11 = 8.
    for (int k = 0; k < 6; ++k) EXPECT_EQ(terrain->triangles()[18 + k], lastCell[k]);
}

TEST(Terrain, HeightIsTheChannelSumTimesPoint33KeptToAByte) {
    const struct {
        std::uint32_t pixel;
        float height;
    } cases[] = {
        {packPixel(255, 255, 255), 252.0f},  // 765 x 0.33 = 252.45
        {packPixel(100, 100, 100), 99.0f},
        {packPixel(255, 0, 0), 84.0f},  // one channel: 84.15
        {packPixel(1, 1, 1), 0.0f},     // 0.99
        {packPixel(0, 0, 0), 0.0f},
    };
    for (const auto& c : cases) {
        // The smallest map taken is 2 × 2, and a maximum height of 1 makes y the brightness
        // itself, so each case shows truncation: a pixel of 1, 1, 1 sums to 3, gives 0.99 and ends
        // as 0.
        const Ref<Terrain> terrain = built(picture(2, 2, c.pixel), 1.0f, 1.0f, 1.0f);
        EXPECT_FLOAT_EQ(terrain->vertices()[0].y, c.height) << std::hex << c.pixel;
    }
}

TEST(Terrain, VertexNormalsAreTheNormalisedSumOfTheirTrianglesFaces) {
    // A 3 x 3 map, stride 16, with a peak of height 16 in the middle (grey
    // 17 is brightness 16). Worked out from the face normals of the
    // triangles each vertex is a corner of; the middle, by symmetry, faces up.
    PixelBlock map = picture(3, 3);
    // Grey 17 sums to 51, and 51 × 0.33 = 16.83 truncates to 16, equal to the stride, so the
    // peak's slopes rise at 45 degrees.
    map.pixels[4] = packPixel(17, 17, 17);
    const Ref<Terrain> terrain = built(std::move(map), 16.0f, 1.0f, 1.0f);
    const struct {
        int vertex;
        float nx, ny, nz;
    } cases[] = {
        {0, -0.40825f, 0.81650f, 0.40825f}, {1, 0.21514f, 0.85125f, 0.47863f},  {2, 0.0f, 1.0f, 0.0f},
        {3, -0.47863f, 0.85125f, -0.21514f}, {4, 0.0f, 1.0f, 0.0f},              {5, 0.47863f, 0.85125f, 0.21514f},
        {7, -0.21514f, 0.85125f, -0.47863f}, {8, 0.40825f, 0.81650f, -0.40825f},
    };
    // Vertex 0, at (-16, 0, 16), is a corner of triangles (0, 1, 4) and (4, 3, 0), whose unit face
    // normals are (0, 1, 1)/√2 and (-1, 1, 0)/√2; their sum points along (-1, 2, 1), which
    // normalises to the first row. Vertex 2 lies only in triangle (1, 2, 5), whose corners are all
    // at height 0, so it faces straight up.
    for (const auto& c : cases) {
        const MeshVertex& v = terrain->vertices()[static_cast<std::size_t>(c.vertex)];
        EXPECT_NEAR(v.nx, c.nx, 1e-5f) << "vertex " << c.vertex;
        EXPECT_NEAR(v.ny, c.ny, 1e-5f) << "vertex " << c.vertex;
        EXPECT_NEAR(v.nz, c.nz, 1e-5f) << "vertex " << c.vertex;
    }
}

TEST(Terrain, PicturesThatAreNotSquareUseTheirTopLeftSquareAndSaySo) {
    // 4 x 3: the fourth column (bright) is left out.
    PixelBlock map = picture(4, 3);
    for (std::uint32_t row = 0; row < 3; ++row) {
        // Channel sums 100, 200, 300: heights 33, 66, 99.
        map.pixels[row * 4 + 2] = packPixel(row >= 2 ? 100 : 0, row >= 1 ? 100 : 0, 100);
        // Reading vertex row × 3 + 2 against pixel row × 4 + 2 also checks that the kept square is
        // reindexed with rows of 3; had the fourth column been read, its white would give heights
        // of 252.
        map.pixels[row * 4 + 3] = packPixel(255, 255, 255);
    }
    auto terrain = makeRef<Terrain>();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(terrain->setHeightmap(std::move(map), "wide.tga"));
    // A picture that is not square is still taken, and this message is the only sign of the crop.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "wide.tga: the height map is 4 x 3, not square; its top-left 3 x 3 is used\n");
    terrain->build(nullptr);
    ASSERT_EQ(terrain->side(), 3u);
    ASSERT_EQ(terrain->vertices().size(), 9u);
    for (std::uint32_t row = 0; row < 3; ++row)
        EXPECT_FLOAT_EQ(terrain->vertices()[row * 3 + 2].y, 33.0f * static_cast<float>(row + 1)) << "row " << row;
}

TEST(Terrain, SizesItTakesAndRefuses) {
    const struct {
        std::uint32_t width, height;
        bool taken;
        const char* said;
    } cases[] = {
        {2, 2, true, ""},
        {1, 1, false, "m.tga: a height map of 1 x 1 has no ground to build\n"},
        {5, 1, false, "m.tga: a height map of 5 x 1 has no ground to build\n"},
        {1024, 1024, true, ""},
        {1025, 1025, false, "m.tga: a height map of 1025 x 1025 is larger than the 1024 x 1024 a terrain takes\n"},
        {2000, 1024, true, "m.tga: the height map is 2000 x 1024, not square; its top-left 1024 x 1024 is used\n"},
    };
    for (const auto& c : cases) {
        auto terrain = makeRef<Terrain>();
        testing::internal::CaptureStderr();
        // Sides below 2 and above 1024 are refused; 5 × 1 gets only the too-small message, and
        // 2000 × 1024 is taken because its smaller side, 1024, is in range.
        EXPECT_EQ(terrain->setHeightmap(picture(c.width, c.height), "m.tga"), c.taken) << c.width << " x " << c.height;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said);
        // build is called after a refusal too, and side then stays 0.
        terrain->build(nullptr);
        EXPECT_EQ(terrain->side(), c.taken ? std::min(c.width, c.height) : 0u) << c.width << " x " << c.height;
    }
}

}  // namespace
}  // namespace kelmar
