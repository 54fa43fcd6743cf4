// terrainfx: the scene it builds from its properties, and the landscape drawn
// by the real device on Mesa: flat ground fogged towards the distance, a
// slope lit by the sun, a field beyond 16-bit indices; pixels worked out by
// hand from the lighting and fog formulas.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "effects/EngineFixture.h"
#include "effects/builtin/terrainfx/TerrainFx.h"
#include "gfx/image/Tga.h"

namespace kelmar {
namespace {

using test::Rgb;

constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;

void writePicture(const std::filesystem::path& file, std::uint32_t width, std::uint32_t height,
                  std::uint32_t (*pixelAt)(std::uint32_t x, std::uint32_t y)) {
    PixelBlock picture{width, height, std::vector<std::uint32_t>(std::size_t{width} * height)};
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) picture.pixels[std::size_t{y} * width + x] = pixelAt(x, y);
    test::writeFileBytes(file, encodeTga(picture));
}

class TerrainFxTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (HasFatalFailure()) return;
        auto black = [](std::uint32_t, std::uint32_t) { return packPixel(0, 0, 0); };
        writePicture(media_ / "flat.tga", 64, 64, black);
        writePicture(media_ / "flat300.tga", 300, 300, black);
        writePicture(media_ / "flat256.tga", 256, 256, black);
        writePicture(media_ / "white.tga", 8, 8, [](std::uint32_t, std::uint32_t) { return packPixel(255, 255, 255); });
        writePicture(media_ / "blue.tga", 8, 8, [](std::uint32_t, std::uint32_t) { return packPixel(0, 0, 255); });
        // Row r is grey 64 - r, brightness 63 - r: with stride 1 and max
        // height 1 the ground rises one unit per unit of z, y = z + 31.5.
        writePicture(media_ / "slope.tga", 64, 64, [](std::uint32_t, std::uint32_t y) {
            const auto g = static_cast<std::uint8_t>(64 - y);
            return packPixel(g, g, g);
        });
    }

    // A blue clear (colour and depth), then the terrain, on a fresh engine.
    void load(const std::string& properties) {
        engine_ = nullptr;
        EngineTest::SetUp();
        test::writeFileText(media_ / "show.xml",
                            R"(<demo><layer end="100"><effect id="clearscreen" end="100"><property color="0,0,1,1"/>
                               <property clearop="3"/></effect><effect id="terrainfx" end="100">)" +
                                properties + "</effect></layer></demo>");
        ASSERT_TRUE(engine_->loadScript("show.xml"));
    }
    TerrainFx& terrainFx() { return static_cast<TerrainFx&>(*engine_->layerAt(0)->instanceAt(1)); }
    void drawAt(float clock) {
        engine_->setClockValue(clock);
        engine_->renderLayers();
    }
};

TEST_F(TerrainFxTest, TheSceneFollowsTheProperties) {
    load(R"(<property heightmap="flat.tga"/><property fieldofview="55"/>
            <property cameraposition="0,10,0"><keyframe channels="3">
              <key time="0" interp="3" channel="0,10,0"/><key time="10" interp="3" channel="100,10,0"/>
            </keyframe></property>)");
    ASSERT_TRUE(terrainFx().ready());
    Scene& scene = *terrainFx().scene();
    ASSERT_EQ(scene.cameras().size(), 1u);
    const SceneCamera& camera = *scene.cameras()[0];
    // Before any frame: the defaults, turned 45 degrees about y.
    EXPECT_FLOAT_EQ(camera.position().y, 10.0f);
    EXPECT_FLOAT_EQ(camera.rotation().y, 45.0f * kDegrees);
    EXPECT_FLOAT_EQ(camera.fov(), 55.0f * kDegrees);
    ASSERT_EQ(scene.lights().size(), 1u);
    EXPECT_EQ(scene.lights()[0]->lightType(), gpu::LightType::Directional);
    EXPECT_FLOAT_EQ(scene.lights()[0]->rotation().y, 25.0f * kDegrees);
    EXPECT_TRUE(scene.useLighting());
    EXPECT_EQ(scene.fog(), nullptr);
    EXPECT_EQ(scene.skybox(), nullptr);
    drawAt(5.0f);
    EXPECT_FLOAT_EQ(camera.position().x, 50.0f) << "the camera follows its keys";
}

TEST_F(TerrainFxTest, MapsTexturesFogAndSkyBoxAtLoad) {
    const std::string six = R"(<property skyboxleft="blue.tga"/><property skyboxright="blue.tga"/>
        <property skyboxup="blue.tga"/><property skyboxdown="blue.tga"/><property skyboxfront="blue.tga"/>)";
    const struct {
        std::string properties;
        const char* base;
        const char* env;
        bool fog, skybox;
        const char* what;
    } cases[] = {
        {R"(<property reflectionmap="blue.tga"/>)", "blue.tga", nullptr, false, false, "a lone reflection map is the ground"},
        {R"(<property texturemap="white.tga"/><property reflectionmap="blue.tga"/>)", "white.tga", "blue.tga", false, false,
         "ground and reflection"},
        {R"(<property usefog="0"/><property fogcolor="1,0,0,1"/>)", nullptr, nullptr, false, false, "usefog 0: no fog"},
        {R"(<property usefog="1"/>)", nullptr, nullptr, true, false, "fog"},
        {six, nullptr, nullptr, false, false, "five sky box faces: no sky box"},
        {six + R"(<property skyboxback="blue.tga"/>)", nullptr, nullptr, false, true, "six faces"},
    };
    for (const auto& c : cases) {
        load(R"(<property heightmap="flat.tga"/>)" + c.properties);
        TerrainFx& fx = terrainFx();
        ASSERT_TRUE(fx.ready()) << c.what;
        TextureManager& textures = *engine_->assets().textures();
        EXPECT_EQ(fx.terrain()->material().baseTexture(), c.base ? textures.findTexture(c.base) : nullptr) << c.what;
        EXPECT_EQ(fx.terrain()->material().envTexture(), c.env ? textures.findTexture(c.env) : nullptr) << c.what;
        EXPECT_EQ(fx.scene()->fog() != nullptr, c.fog) << c.what;
        EXPECT_EQ(fx.scene()->skybox() != nullptr, c.skybox) << c.what;
    }
    load(R"(<property usefog="1"/><property fogcolor="0.2,0.4,0.6,1"/><property fogmindist="5"/><property fogmaxdist="50"/>)");
    const Fog& fog = *terrainFx().scene()->fog();
    EXPECT_FLOAT_EQ(fog.colour().r, 0.2f);
    EXPECT_FLOAT_EQ(fog.colour().b, 0.6f);
    EXPECT_FLOAT_EQ(fog.start(), 5.0f);
    EXPECT_FLOAT_EQ(fog.end(), 50.0f);
}

TEST_F(TerrainFxTest, AHeightMapThatCannotBeReadKeepsTheLandscapeOffScreen) {
    testing::internal::CaptureStderr();
    load(R"(<property heightmap="nowhere.tga"/>)");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(terrainFx().ready());
    EXPECT_NE(said.find("nowhere.tga: cannot open the picture"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

    load("");
    EXPECT_TRUE(terrainFx().ready()) << "no height map: a scene without ground";
    EXPECT_EQ(terrainFx().terrain()->side(), 0u);
}

// Flat black ground (the sun grazes it: no light) seen from 10 units up,
// looking along +z with a 55 degree field of view; linear fog by range
// from 1 to 256 in red. The grid points sit 16 apart at x, z = 8 + 16k, each
// with its fog factor (256 - distance) / 255, interpolated across the
// triangles: at the bottom row the ground is 19.3 units ahead, at row 300
// 76.8, at row 260 230.5; beyond 256 (row 252) it is all fog. Above the
// middle is the blue clear.
void expectFoggedGround(const std::function<Rgb(int, int)>& pixel) {
    const struct {
        int y;
        Rgb expected;
    } rows[] = {{479, {23, 0, 0}}, {400, {31, 0, 0}}, {300, {77, 0, 0}}, {260, {230, 0, 0}},
                {252, {255, 0, 0}}, {200, {0, 0, 255}}, {0, {0, 0, 255}}};
    for (const auto& r : rows) test::expectRgb(pixel(320, r.y), r.expected, 2, "row " + std::to_string(r.y));
}

TEST_F(TerrainFxTest, FlatGroundFillsTheLowerHalfAndFogsToTheFogColour) {
    load(R"(<property heightmap="flat.tga"/><property texturemap="white.tga"/><property camerarotation="0,0,0"/>
            <property usefog="1"/><property fogcolor="1,0,0,1"/><property fogmindist="1"/><property fogmaxdist="256"/>)");
    drawAt(1.0f);
    expectFoggedGround([this](int x, int y) { return pixel(x, y); });
}

TEST_F(TerrainFxTest, FieldsBeyond256TakeThirtyTwoBitIndices) {
    const struct {
        const char* map;
        gpu::Format format;
    } cases[] = {{"flat256.tga", gpu::Format::Index16}, {"flat300.tga", gpu::Format::Index32}};
    for (const auto& c : cases) {
        load(std::string(R"(<property heightmap=")") + c.map + R"("/><property texturemap="white.tga"/>
            <property camerarotation="0,0,0"/><property usefog="1"/><property fogcolor="1,0,0,1"/>)");
        ASSERT_TRUE(terrainFx().terrain()->indexBuffer()) << c.map;
        EXPECT_EQ(terrainFx().terrain()->indexBuffer()->desc().format, c.format) << c.map;
        drawAt(1.0f);
        // Both fields put their grid points at x, z = 8 + 16k.
        expectFoggedGround([this](int x, int y) { return pixel(x, y); });
    }
}

// A triangle as the bytes of its three corners, in order.
using TriangleBytes = std::string;

std::vector<TriangleBytes> sortedTriangles(const MeshVertex* vertices, const std::function<std::uint32_t(std::size_t)>& index,
                                           std::size_t indexCount) {
    std::vector<TriangleBytes> triangles;
    for (std::size_t k = 0; k + 2 < indexCount; k += 3) {
        TriangleBytes corners;
        for (std::size_t c = 0; c < 3; ++c)
            corners.append(reinterpret_cast<const char*>(&vertices[index(k + c)]), sizeof(MeshVertex));
        triangles.push_back(std::move(corners));
    }
    std::sort(triangles.begin(), triangles.end());
    return triangles;
}

TEST_F(TerrainFxTest, TheCardHoldsEveryTriangleOfTheGridWithItsCorners) {
    // The card's copy places the grid points block by block: every triangle
    // must still meet the same three points, at block edges too.
    writePicture(media_ / "hills33.tga", 33, 33, [](std::uint32_t x, std::uint32_t y) {
        const auto g = static_cast<std::uint8_t>(x * 7 + y * 13);
        return packPixel(g, g, g);
    });
    writePicture(media_ / "hills64.tga", 64, 64, [](std::uint32_t x, std::uint32_t y) {
        const auto g = static_cast<std::uint8_t>(x * 5 + y * 11);
        return packPixel(g, 0, g);
    });
    writePicture(media_ / "hills300.tga", 300, 300, [](std::uint32_t x, std::uint32_t y) {
        const auto g = static_cast<std::uint8_t>(x * 3 + y * 17);
        return packPixel(0, g, g);
    });
    // One whole block; two, the second one row and column short; ten with
    // 32-bit indices.
    for (const char* map : {"hills33.tga", "hills64.tga", "hills300.tga"}) {
        load(std::string(R"(<property heightmap=")") + map + R"("/>)");
        const Terrain& terrain = *terrainFx().terrain();
        ASSERT_TRUE(terrain.vertexBuffer() && terrain.indexBuffer()) << map;
        const std::span<const std::uint32_t> grid = terrain.triangles();
        const std::vector<TriangleBytes> expected =
            sortedTriangles(terrain.vertices().data(), [&](std::size_t k) { return grid[k]; }, grid.size());

        void* vertexData = nullptr;
        void* indexData = nullptr;
        ASSERT_TRUE(terrain.vertexBuffer()->lock(0, 0, &vertexData, gpu::lock::ReadOnly)) << map;
        ASSERT_TRUE(terrain.indexBuffer()->lock(0, 0, &indexData, gpu::lock::ReadOnly)) << map;
        ASSERT_EQ(terrain.vertexBuffer()->vertexCount(), terrain.vertices().size()) << map;
        const bool wide = terrain.indexBuffer()->desc().format == gpu::Format::Index32;
        const std::function<std::uint32_t(std::size_t)> index = [&](std::size_t k) -> std::uint32_t {
            return wide ? static_cast<const std::uint32_t*>(indexData)[k] : static_cast<const std::uint16_t*>(indexData)[k];
        };
        const std::vector<TriangleBytes> onCard =
            sortedTriangles(static_cast<const MeshVertex*>(vertexData), index, terrain.indexBuffer()->indexCount());
        terrain.vertexBuffer()->unlock();
        terrain.indexBuffer()->unlock();
        EXPECT_EQ(onCard.size(), expected.size()) << map;
        EXPECT_TRUE(onCard == expected) << map;
    }
}

TEST_F(TerrainFxTest, GroundBehindTheCameraIsNotSentToTheCard) {
    // The 64 x 64 field spans z -504 ... 504; the camera stands 1500 units
    // south of it.
    const struct {
        const char* rotation;
        bool drawn;
    } cases[] = {{"0,0,0", true}, {"0,180,0", false}};
    for (const auto& c : cases) {
        load(std::string(R"(<property heightmap="flat.tga"/><property cameraposition="0,10,-1500"/>
            <property camerarotation=")") + c.rotation + R"("/>)");
        drawAt(1.0f);
        const std::uint64_t before = engine_->device()->stats().drawCalls;
        terrainFx().renderFrame(0.0f);
        EXPECT_EQ(engine_->device()->stats().drawCalls > before, c.drawn) << c.rotation;
    }
}

TEST_F(TerrainFxTest, ASlopeFacingTheSunIsLitByTheCosineOfTheirAngle) {
    // The slope's normal is (0, 1, -1) / sqrt 2; the sun travels along (sin
    // 25, 0, cos 25), so the white ground shows cos 25 / sqrt 2 = 0.6409 of
    // white: 163. Seen from (0, 20, -60) looking along +z the middle of the
    // screen meets it at z = -11.5.
    load(R"(<property heightmap="slope.tga"/><property texturemap="white.tga"/><property stride="1"/>
            <property maxheight="1"/><property camerarotation="0,0,0"/><property cameraposition="0,20,-60"/>)");
    drawAt(1.0f);
    for (auto [x, y] : {std::pair{320, 240}, {250, 300}, {400, 200}})
        test::expectRgb(pixel(x, y), {163, 163, 163}, 2, "at " + std::to_string(x) + "," + std::to_string(y));
}

}  // namespace
}  // namespace kelmar
