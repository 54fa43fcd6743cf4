// sphere and sphere2: the scene shared by every sphere and released with the
// last, the script's blending, colour and fog written into the scene, the
// fog drawn on Mesa, and sphere2's swirl.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "effects/EngineFixture.h"
#include "support/CountingMedia.h"
#include "effects/production/sphere/Sphere.h"
#include "effects/production/sphere2/Sphere2.h"
#include "effects/production/sphere2/Swirl.h"
#include "gfx/image/Jpeg.h"
#include "mediawriters/Shapes.h"
#include "mediawriters/Studio3DSWriter.h"
#include "scene/Fog.h"

namespace kelmar {
namespace {

// A wide white box 10 units in front of the camera, filling the view.
std::vector<std::uint8_t> sphereScene(int meshes) {
    using namespace media;
    // One white material serves every mesh; with `meshes` 0 the file keeps that material but holds
    // no mesh, which the small-media test expects to be reported as "1 material(s) and 0
    // mesh(es)".
    Studio3DSScene scene;
    scene.materials.push_back({.name = "White", .diffuse = {1, 1, 1}});
    // Each mesh gets a distinct name (Wall0, Wall1, ...) and a 40 x 40 x 1 box; callers pass 1 for
    // the usual scene and 0 for the empty one.
    for (int i = 0; i < meshes; ++i)
        scene.meshes.push_back({.name = "Wall" + std::to_string(i), .mesh = box(40, 40, 1), .materials = {"White"}});
    // With the camera at z -10 aiming at the origin, the fog cases put the wall past a fog that
    // ends at 8 and short of one that starts at 150.
    scene.cameras.push_back({.name = "Eye", .position = {0, 0, -10}, .target = {0, 0, 0}, .lens = 60});
    return writeStudio3DS(scene);
}

// Every test gets a one-mesh scene file and a white swirl picture under media/, rewritten before
// each test so a test that removes or shrinks them affects only itself.
class SphereTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // If the base setup failed, the media folder may not exist, so nothing is written.
        if (HasFatalFailure()) return;
        std::filesystem::create_directories(media_.path() / "media");
        test::writeFileBytes(media_.path() / "media/sphere.3ds", sphereScene(1));
        // The picture is white so that the swirl, added over black, shows at full strength.
        PixelBlock white{8, 8, std::vector<std::uint32_t>(64, packPixel(255, 255, 255))};
        test::writeFileBytes(media_.path() / "media/swirl.jpg", encodeJpeg(white, 90));
    }
    static Scene* sceneOf(const Loaded& loaded) {
        // A Sphere answers through the dynamic_cast; anything else is taken as a Sphere2, so
        // callers pass only loads of those two ids.
        if (auto* sphere = dynamic_cast<Sphere*>(loaded.instance.get())) return sphere->scene();
        return static_cast<Sphere2&>(*loaded.instance).scene();
    }
};

TEST_F(SphereTest, AllSpheresDrawOneSceneThatTheLastOneReleases) {
    Loaded first = loadInstance("sphere");
    ASSERT_TRUE(first.ok) << first.problems;
    Loaded second = loadInstance("sphere", {{"fogmin", "1"}});
    ASSERT_TRUE(second.ok);
    // The test holds its own reference, so the scene outlives both spheres and its count can still
    // be read once they are gone.
    Ref<Scene> shared(sceneOf(first));
    EXPECT_EQ(sceneOf(second), shared.get());
    // The count includes this test's reference plus at least one sphere's.
    EXPECT_GT(shared->refCount(), 1u);

    first.instance = nullptr;  // the scene stays for the other sphere
    // The remaining sphere still draws, and its frame writes its own fogmin of 1 into the shared
    // scene.
    second.instance->renderFrame(0.02f);
    EXPECT_FLOAT_EQ(shared->fog()->start(), 1.0f);
    second.instance = nullptr;
    // A count of 1 means only `shared` still holds the scene.
    EXPECT_EQ(shared->refCount(), 1u) << "the last sphere let the scene go";

    // Because the spheres released the old scene, this load must build a new one.
    Loaded later = loadInstance("sphere");  // a fresh scene, not the released one
    ASSERT_TRUE(later.ok);
    EXPECT_NE(sceneOf(later), shared.get());
}

TEST_F(SphereTest, SphereAndSphere2InOneShowReadTheSceneFileOnceAndDrawSceneOfTheirOwn) {
    // The counting media source records reads per path; it is installed before the script loads,
    // so every file the show touches is counted.
    auto media = makeRef<test::CountingMedia>();
    media->setMediaFolder(media_.path().string());
    engine_->setMediaSource(media);
    test::writeFileText(media_.path() / "media/show.xml",
                        "<demo><layer end='14'><effect id='sphere' end='7'/>"
                        "<effect id='sphere2' start='7' end='14'><property swirltexture='media/swirl.jpg'/></effect>"
                        "</layer></demo>");
    ASSERT_TRUE(engine_->loadScript("media/show.xml"));
    // Both effects use the scene file, but it is read once.
    EXPECT_EQ(media->reads["media/sphere.3ds"], 1);
    const Layer& layer = *engine_->layerAt(0);
    ASSERT_EQ(layer.instanceCount(), 2u);
    // Instances come in script order: sphere first, then sphere2.
    Scene* sphere = static_cast<Sphere&>(*layer.instanceAt(0)).scene();
    Scene* sphere2 = static_cast<Sphere2&>(*layer.instanceAt(1)).scene();
    ASSERT_TRUE(sphere && sphere2);
    EXPECT_NE(sphere, sphere2) << "sphere2's blending and colour must not reach sphere's scene";
}

TEST_F(SphereTest, BlendingColourAndFogFollowTheScript) {
    const struct {
        const char* name;
        const char* blend;
        const char* colour;
        // Packed as alpha, red, green, blue bytes. For example, 1,0.5,0,1 gives FF FF 7F 00, with
        // 0.5 x 255 = 127.5 kept as 7F. The colour 2,-1,0,0.5 is held to 1,0,0,0.5, which gives 7F
        // FF 00 00.
        std::uint32_t vertexColour;  // of the first mesh after a frame
    } cases[] = {
        {"off: the mesh keeps its colour", "0", "1,0,0,1", 0xFFFFFFFFu},
        {"added, in the script's colour", "1", "1,0.5,0,1", 0xFFFF7F00u},
        {"out of range held to 0..1", "3", "2,-1,0,0.5", 0x7FFF0000u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* id : {"sphere", "sphere2"}) {
            std::vector<std::pair<const char*, std::string>> values{
                {"blend", c.blend}, {"color", c.colour}, {"fogmin", "3"}, {"fogmax", "4"}, {"fogcolor", "0.2,0.4,0.6,1"}};
            // sphere2 fails to load without a swirl texture, so only it is given one.
            if (std::string_view(id) == "sphere2") values.push_back({"swirltexture", "media/swirl.jpg"});
            Loaded loaded = loadInstance(id, values);
            ASSERT_TRUE(loaded.ok) << id << loaded.problems;
            // The scene's blending, colour and fog are checked only after a frame has run.
            loaded.instance->renderFrame(0.02f);
            Scene& scene = *sceneOf(loaded);
            // The blend number is stored as given, 3 included.
            EXPECT_EQ(scene.materials()[0]->blendMode(), std::atoi(c.blend)) << id;
            void* data = nullptr;
            VertexBuffer& buffer = *scene.meshes()[0]->vertexBuffer();
            ASSERT_TRUE(buffer.lock(0, 0, &data, gpu::lock::ReadOnly));
            // The last vertex of the first mesh stands for the mesh's colour.
            EXPECT_EQ(static_cast<MeshVertex*>(data)[buffer.vertexCount() - 1].colour, c.vertexColour) << id;
            buffer.unlock();
            // Both ids must write the same fog into their scenes.
            EXPECT_FLOAT_EQ(scene.fog()->start(), 3.0f);
            EXPECT_FLOAT_EQ(scene.fog()->end(), 4.0f);
            EXPECT_FLOAT_EQ(scene.fog()->colour().r, 0.2f);
            EXPECT_FLOAT_EQ(scene.fog()->colour().b, 0.6f);
        }
    }
}

// The wall is 10 units away: beyond a fog ending at 8 it is the fog's colour
// exactly; with the fog starting at 150 it is its own white.
TEST_F(SphereTest, FogTakesAFarMeshToTheFogColour) {
    const struct {
        const char* fogmin;
        const char* fogmax;
        test::Rgb expected;
    } cases[] = {{"2", "8", {51, 102, 153}}, {"150", "200", {255, 255, 255}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fogmin);
        Loaded loaded = loadInstance("sphere", {{"fogmin", c.fogmin}, {"fogmax", c.fogmax}, {"fogcolor", "0.2,0.4,0.6,1"}});
        ASSERT_TRUE(loaded.ok) << loaded.problems;
        // The back buffer is cleared to black so that only the wall, or the fog over it, can
        // colour the probes.
        engine_->clear(ColorF{0, 0, 0, 1}, 1.0f, 0, 3);
        loaded.instance->renderFrame(0.02f);
        test::expectRgb(pixel(320, 240), c.expected, 2, "centre");
        // The wall fills the view, so an off-centre pixel must match the centre.
        test::expectRgb(pixel(100, 100), c.expected, 2, "upper left");
    }
}

TEST_F(SphereTest, MissingOrSmallMediaAreNamed) {
    // Without the scene file the load fails and names the path.
    std::filesystem::remove(media_.path() / "media/sphere.3ds");
    Loaded noScene = loadInstance("sphere");
    EXPECT_FALSE(noScene.ok);
    EXPECT_NE(noScene.problems.find("media/sphere.3ds"), std::string::npos) << noScene.problems;

    // A scene with no meshes still loads, with one complaint line, and blend 1 then has no mesh to
    // apply to.
    test::writeFileBytes(media_.path() / "media/sphere.3ds", sphereScene(0));
    Loaded empty = loadInstance("sphere", {{"blend", "1"}});
    EXPECT_TRUE(empty.ok);
    test::EngineTest::expectOneLineNaming(empty.problems, "media/sphere.3ds: 1 material(s) and 0 mesh(es)");
    empty.instance->renderFrame(0.02f);  // blends nothing, draws what there is

    const struct {
        const char* texture;
        const char* said;
    } swirls[] = {{"", "swirltexture"}, {"media/none.jpg", "media/none.jpg"}};
    for (const auto& c : swirls) {
        Loaded loaded = loadInstance("sphere2", {{"swirltexture", c.texture}});
        EXPECT_FALSE(loaded.ok) << c.texture;
        // Named once (the scene, still the small one, has a line of its own).
        std::size_t named = 0;
        // Stepping by 1 counts every occurrence, overlapping ones included; exactly one is
        // expected.
        for (std::size_t at = 0; (at = loaded.problems.find(c.said, at)) != std::string::npos; at += 1) ++named;
        EXPECT_EQ(named, 1u) << loaded.problems;
    }
}

// Every path leaves the centre and, its corner only turned, ends 1.6 times
// the corner's length (sqrt 3) out; the tubes close round their paths.
TEST(SwirlTest, PathsSpiralOutOfTheCentreAndTheTubesFollowThem) {
    // Three swirl times, from the start to far on.
    for (double x : {0.0, 125.0, 9000.0}) {
        const auto paths = Swirl::paths(x);
        for (const Swirl::Path& path : paths) {
            EXPECT_NEAR(vec3Length(path.front()), 0.0f, 1e-6f);
            // The end point is the corner (length sqrt 3) only turned, scaled by h = 90 x 1.6 / 90
            // = 1.6.
            EXPECT_NEAR(vec3Length(path.back()), 1.6f * std::sqrt(3.0f), 1e-4f);
        }
        Swirl swirl;
        const std::vector<MeshVertex>& tubes = swirl.build(paths);
        // Each path owns one contiguous block of kVerticesPerPath vertices.
        ASSERT_EQ(tubes.size(), std::size_t{Swirl::kPaths * Swirl::kVerticesPerPath});
        for (const MeshVertex& v : tubes) {
            // Each normal is unit length and each vertex is opaque white.
            ASSERT_NEAR(std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz), 1.0f, 1e-4f);
            ASSERT_EQ(v.colour, 0xFFFFFFFFu);
        }
        // A vertex of ring 50 of the first path lies 0.06 from its point, across the path.
        const MeshVertex& v = tubes[49 * Swirl::kSides * 6];
        const Vec3 offset = Vec3{v.x, v.y, v.z} - paths[0][50];
        EXPECT_NEAR(vec3Length(offset), 0.06f, 1e-5f);
        // The offset is perpendicular to the chord from point 49 to point 51, that is, across the
        // path.
        EXPECT_NEAR(vec3Dot(offset, paths[0][51] - paths[0][49]), 0.0f, 1e-5f);
    }
}

// Path points worked out from the formula: the cube corner turned in the
// x-y plane by 2.4 d, then in x-z by 4.5 d, then in y-z by 4.6 d, times
// h = 1.6 k / 90, with d = d0 - k step.
TEST(SwirlTest, PathPointsFollowTheTurnsInTheirOrder) {
    const double corners[8][3] = {{-1, 1, 1}, {1, 1, 1},   {1, -1, 1},  {-1, -1, 1},
                                  {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}};
    for (double x : {0.0, 125.0, 9000.0}) {
        // At x 125, for example, s is 0.0625.
        const double s = 0.0005 * x, q1 = 0.51 * s, q2 = 0.41 * s, q3 = 0.61 * s;
        const double d0 = s + 0.05 * (std::cos(0.21 * s + 0.723) + std::cos(q2 + 0.123) + std::cos(q1 + 0.234) +
                                      std::sin(q3 + 0.623));
        const double step = 0.005 + 0.0035 * (std::sin(0.021 * s + 1.723) + std::cos(q1 + 0.0234) +
                                              std::cos(q2 + 0.0123) + std::cos(q3 + 0.0623));
        const auto paths = Swirl::paths(x);
        for (int k : {1, 30, 90}) {
            // h grows linearly: 0.0178 at ring 1 and 1.6 at ring 90.
            const double d = d0 - k * step, h = k * 1.6 / 90;
            for (int p : {0, 2, 5, 7}) {
                double cx = corners[p][0], cy = corners[p][1], cz = corners[p][2];
                // The three turns are applied in order: x-y by a, then x-z by b, then y-z by g;
                // the test reproduces that order.
                const double a = 2.4 * d, b = 4.5 * d, g = 4.6 * d;
                double nx = cx * std::cos(a) - cy * std::sin(a), ny = cx * std::sin(a) + cy * std::cos(a);
                cx = nx, cy = ny;
                nx = cx * std::cos(b) - cz * std::sin(b);
                double nz = cx * std::sin(b) + cz * std::cos(b);
                cx = nx, cz = nz;
                ny = cy * std::cos(g) - cz * std::sin(g);
                nz = cy * std::sin(g) + cz * std::cos(g);
                const Vec3& got = paths[p][k];
                const std::string what = "x " + std::to_string(x) + " ring " + std::to_string(k) + " path " +
                                         std::to_string(p);
                EXPECT_NEAR(got.x, cx * h, 1e-5) << what;
                EXPECT_NEAR(got.y, ny * h, 1e-5) << what;
                EXPECT_NEAR(got.z, nz * h, 1e-5) << what;
            }
        }
    }
}

// The tube leaves the centre with radius 0.01 and closes in a point: ring 0
// lies 0.01 from its path point, ring 90 on it.
TEST(SwirlTest, TubesStartThinAndEndInAPoint) {
    const auto paths = Swirl::paths(125.0);
    Swirl swirl;
    const std::vector<MeshVertex>& tubes = swirl.build(paths);
    for (int p = 0; p < Swirl::kPaths; ++p) {
        // This is the start of path p's block.
        const MeshVertex* segment1 = &tubes[static_cast<std::size_t>(p) * Swirl::kVerticesPerPath];
        // Segment 90 starts 89 segments after segment 1.
        const MeshVertex* segment90 = segment1 + 89 * Swirl::kSides * 6;
        for (int i = 0; i < Swirl::kSides; ++i) {
            // Per side: ring b twice, ring b - 1, ring b, ring b - 1 twice.
            const MeshVertex& first = segment1[i * 6 + 5];
            EXPECT_NEAR(vec3Length(Vec3{first.x, first.y, first.z} - paths[p][0]), 0.01f, 1e-6f) << p;
            // Slot 0 is on ring b, so in segment 90 it lies on ring 90, where the radius is 0.
            const MeshVertex& last = segment90[i * 6];
            EXPECT_NEAR(vec3Length(Vec3{last.x, last.y, last.z} - paths[p][90]), 0.0f, 1e-6f) << p;
            // Ring 1 already has radius 0.06, so the tube widens from 0.01 at once before closing.
            const MeshVertex& middle = segment1[i * 6];
            EXPECT_NEAR(vec3Length(Vec3{middle.x, middle.y, middle.z} - paths[p][1]), 0.06f, 1e-6f) << p;
        }
    }
}

TEST_F(SphereTest, Sphere2DrawsTheSwirlOverTheScene) {
    // The scene has no meshes, so only the swirl can light pixels; the fog is made black as well.
    test::writeFileBytes(media_.path() / "media/sphere.3ds", sphereScene(0));
    Loaded loaded = loadInstance("sphere2", {{"swirltexture", "media/swirl.jpg"}, {"fogcolor", "0,0,0,1"}});
    ASSERT_TRUE(loaded.ok) << loaded.problems;
    int lit = 0;
    for (float t : {1.0f, 7.0f}) {
        engine_->clear(ColorF{0, 0, 0, 1}, 1.0f, 0, 3);
        // Two local times are drawn, and lit samples from both frames are summed.
        loaded.instance->localTime = t;
        loaded.instance->renderFrame(0.02f);
        // Every fourth pixel in each direction is sampled, 160 x 120 per frame, and counted when
        // its green is above 20.
        for (int y = 0; y < 480; y += 4)
            for (int x = 0; x < 640; x += 4) lit += pixel(x, y).g > 20;
    }
    EXPECT_GT(lit, 100) << "the tubes show, added over the black";
}

}  // namespace
}  // namespace kelmar
