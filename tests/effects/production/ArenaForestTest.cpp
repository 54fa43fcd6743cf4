// arena and forest: one scene shared by all instances of each, each item's
// fog written every frame, the scene time of each mapping, the forest's
// particles held back for two seconds, the arena's ring particles, and the
// arena's three monks drawn on Mesa where the nulls put them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "effects/EngineFixture.h"
#include "effects/production/arena/Arena.h"
#include "effects/parts/ParticleSystem.h"
#include "effects/production/forest/Forest.h"
#include "gfx/image/Jpeg.h"
#include "gfx/image/Tga.h"
#include "mediawriters/Character.h"
#include "mediawriters/LightWaveSceneWriter.h"
#include "mediawriters/Shapes.h"
#include "mediawriters/Studio3DSWriter.h"
#include "platform/math/Angles.h"
#include "scene/Fog.h"

namespace kelmar {
namespace {

using namespace media;
using test::expectRgb;
using test::Rgb;

constexpr Vec3 kMonk01{-4.0f, 0.0f, 0.0f};
constexpr Vec3 kMonk02{4.0f, 0.0f, 0.0f};
constexpr float kEyeHeight = 1.3f;  // the monks' chests
constexpr float kZoom = 2.0f;

// A camera 10 units before the origin at chest height, looking along +z,
// the nulls named, a distant light and no ambient light.
std::string arenaScene(const std::vector<std::pair<std::string, Vec3>>& nulls) {
    LightWaveScene scene;
    scene.ambientIntensity = {0.0f, {}};
    for (const auto& [name, place] : nulls)
        scene.objects.push_back({.nullName = name, .motion = LightWaveMotion::at(place, {0.5f, 0, 0})});
    LightWaveCamera camera;
    camera.zoom = {kZoom, {}};
    camera.motion = LightWaveMotion::at({0.0f, kEyeHeight, -10.0f});
    scene.cameras.push_back(camera);
    scene.lights.push_back({});
    return writeLightWaveScene(scene);
}

// The walking character glowing white (emissive, no diffuse or specular
// colour) whatever the light, its walk keyed at the arena's 30 ticks per
// second.
std::string whiteMonk() {
    const XMaterial white{.faceColour = {0, 0, 0, 1}, .power = 0, .specular = {0, 0, 0}, .emissive = {1, 1, 1}};
    return writeXFile(characterXFile(walkingCharacter(), "Monk", "Walk", {white, white}, 30));
}

std::vector<std::uint8_t> forestScene() {
    Studio3DSScene scene;
    scene.materials.push_back({.name = "Bark", .diffuse = {0.4f, 0.3f, 0.2f}});
    scene.meshes.push_back({.name = "Trunk", .mesh = box(0.5f, 4, 0.5f), .materials = {"Bark"}});
    scene.cameras.push_back({.name = "Eye", .position = {0, 2, -10}, .target = {0, 2, 0}, .lens = 60});
    return writeStudio3DS(scene);
}

class ArenaForestTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (HasFatalFailure()) return;
        std::filesystem::create_directories(media_.path() / "media");
        writeArena({{"monk01", kMonk01}, {"monk02", kMonk02}});
        test::writeFileText(media_.path() / "media/monk.x", whiteMonk());
        test::writeFileBytes(media_.path() / "media/forest.3ds", forestScene());
        PixelBlock white{8, 8, std::vector<std::uint32_t>(64, packPixel(255, 255, 255))};
        test::writeFileBytes(media_.path() / "media/forest_particle.jpg", encodeJpeg(white, 90));
        PixelBlock black{4, 4, std::vector<std::uint32_t>(16, packPixel(0, 0, 0))};
        for (const char* set : {"ground", "forest"})
            for (const char* face : {"left", "right", "up", "front", "back"})
                test::writeFileBytes(media_.path() / "media" / (std::string(set) + "_" + face + ".tga"),
                                     encodeTga(black));
    }
    void writeArena(const std::vector<std::pair<std::string, Vec3>>& nulls) {
        test::writeFileText(media_.path() / "media/arena.lws", arenaScene(nulls));
        engine_->assets().forget("media/arena.lws");  // an earlier version is kept, as a show keeps its files
    }

    static Scene& sceneOf(const Loaded& loaded) {
        if (auto* arena = dynamic_cast<Arena*>(loaded.instance.get())) return *arena->stage()->scene;
        return *static_cast<Forest&>(*loaded.instance).scene();
    }
    // A null added to the scene that records the time of every pass-0 draw.
    static void recordTimes(Scene& scene, std::vector<float>& times) {
        auto probe = makeRef<SceneNull>();
        probe->setRenderCallback([&times](SceneObject&, FrameContext& ctx) {
            if (ctx.pass == 0) times.push_back(ctx.time);
        });
        scene.addNull(probe.get());
        scene.addRoot(probe.get());
    }
};

TEST_F(ArenaForestTest, EveryInstanceDrawsOneSceneThatTheLastOneReleases) {
    for (const char* id : {"arena", "forest"}) {
        SCOPED_TRACE(id);
        Loaded first = loadInstance(id);
        ASSERT_TRUE(first.ok) << first.problems;
        EXPECT_EQ(first.problems, "");
        Loaded second = loadInstance(id);
        ASSERT_TRUE(second.ok);
        Ref<Scene> shared(&sceneOf(first));
        EXPECT_EQ(&sceneOf(second), shared.get());

        first.instance = nullptr;  // the other instance still draws it
        second.instance->renderFrame(0.02f);
        second.instance = nullptr;
        EXPECT_EQ(shared->refCount(), 1u) << "the last instance let the scene go";

        Loaded later = loadInstance(id);
        ASSERT_TRUE(later.ok);
        EXPECT_NE(&sceneOf(later), shared.get()) << "a fresh scene, not the released one";
    }
}

TEST_F(ArenaForestTest, EachArenaItemWritesItsOwnFogIntoTheSharedScene) {
    Loaded fogged = loadInstance("arena", {{"usefog", "1"}, {"fogcolor", "1,0.5,0,1"}, {"fogmin", "3"}});
    ASSERT_TRUE(fogged.ok) << fogged.problems;
    // Its load-time fog values do not touch the scene the first one built.
    Loaded other = loadInstance("arena", {{"usefog", "1"}, {"fogmin", "7"}, {"fogmax", "9"}});
    Loaded unfogged = loadInstance("arena", {{"fogmin", "50"}});
    Scene& scene = sceneOf(fogged);
    ASSERT_NE(scene.fog(), nullptr);
    EXPECT_FLOAT_EQ(scene.fog()->start(), 3.0f);
    EXPECT_FLOAT_EQ(scene.fog()->end(), 256.0f);

    const struct {
        Loaded* item;
        float start, end;
        ColorF colour;
    } frames[] = {
        {&other, 7, 9, ColorF::fromRgba(0, 0, 0, 0)},
        {&unfogged, 7, 9, ColorF::fromRgba(0, 0, 0, 0)},  // usefog 0 leaves the fog alone
        {&fogged, 3, 256, ColorF::fromRgba(1, 0.5f, 0, 1)},
    };
    for (const auto& f : frames) {
        f.item->instance->renderFrame(0.02f);
        EXPECT_FLOAT_EQ(scene.fog()->start(), f.start);
        EXPECT_FLOAT_EQ(scene.fog()->end(), f.end);
        EXPECT_FLOAT_EQ(scene.fog()->colour().r, f.colour.r);
        EXPECT_FLOAT_EQ(scene.fog()->colour().g, f.colour.g);
        EXPECT_FLOAT_EQ(scene.fog()->colour().a, f.colour.a);
    }
}

TEST_F(ArenaForestTest, ArenaFogIsTheScriptsOrNone) {
    const struct {
        const char* useFog;
        bool fogged;
    } cases[] = {{"0", false}, {"1", true}};
    for (const auto& c : cases) {
        LightWaveScene withFog;
        withFog.fog.type = 1;  // the file's fog is dropped either way
        withFog.cameras.push_back({});
        test::writeFileText(media_.path() / "media/arena.lws", writeLightWaveScene(withFog));
        Loaded arena = loadInstance("arena", {{"usefog", c.useFog}, {"fogmax", "40"}});
        Scene& scene = sceneOf(arena);
        ASSERT_EQ(scene.fog() != nullptr, c.fogged) << c.useFog;
        if (c.fogged) {
            EXPECT_FLOAT_EQ(scene.fog()->end(), 40.0f);
        }
    }
}

TEST_F(ArenaForestTest, ForestFogFollowsTheScriptEveryFrame) {
    Loaded forest = loadInstance("forest", {{"fogcolor", "0.2,0.4,0.6,1"}});
    ASSERT_TRUE(forest.ok) << forest.problems;
    Scene& scene = sceneOf(forest);
    ASSERT_NE(scene.fog(), nullptr);
    EXPECT_FLOAT_EQ(scene.fog()->start(), 150.0f) << "until the first frame";
    forest.instance->renderFrame(0.02f);
    EXPECT_FLOAT_EQ(scene.fog()->start(), 10.0f);
    EXPECT_FLOAT_EQ(scene.fog()->end(), 50.0f);
    EXPECT_FLOAT_EQ(scene.fog()->colour().b, 0.6f);
    EXPECT_EQ(scene.lights().size(), 2u);
}

TEST_F(ArenaForestTest, SceneTimeIsTheLocalTimeMappedEachEffectsWay) {
    const struct {
        const char* id;
        const char *speed, *offset;
        float localTime, sceneTime;
    } cases[] = {
        {"arena", "2", "1", 3.0f, 7.0f},   // speed x t + offset
        {"forest", "2", "1", 3.0f, 8.0f},  // (t + offset) x speed
        {"arena", "1", "0", 1.5f, 1.5f},
        {"forest", "0.5", "-1", 5.0f, 2.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " speed " + c.speed + " offset " + c.offset);
        Loaded item = loadInstance(c.id, {{"speed", c.speed}, {"offset", c.offset}});
        ASSERT_TRUE(item.ok) << item.problems;
        std::vector<float> times;
        recordTimes(sceneOf(item), times);
        item.instance->localTime = c.localTime;
        item.instance->renderFrame(0.02f);
        ASSERT_EQ(times.size(), 1u);
        EXPECT_FLOAT_EQ(times[0], c.sceneTime);
    }
}

TEST_F(ArenaForestTest, ForestParticlesFallFromAboveOnlyAfterTwoSeconds) {
    Loaded forest = loadInstance("forest");
    ASSERT_TRUE(forest.ok) << forest.problems;
    ASSERT_FALSE(sceneOf(forest).particleSystems().empty());
    SceneObject& particles = *sceneOf(forest).particleSystems().front();
    const struct {
        float localTime;
        bool shown;
    } cases[] = {{0.0f, false}, {2.0f, false}, {std::nextafter(2.0f, 3.0f), true}, {9.0f, true}, {1.0f, false}};
    for (const auto& c : cases) {
        forest.instance->localTime = c.localTime;
        forest.instance->renderFrame(0.02f);
        EXPECT_EQ(particles.hidden(), !c.shown) << c.localTime;
        if (!c.shown) continue;
        EXPECT_FLOAT_EQ(particles.position().x, 0.0f);
        EXPECT_FLOAT_EQ(particles.position().y, 4.0f);
        EXPECT_FLOAT_EQ(particles.position().z, 0.0f);
        EXPECT_FLOAT_EQ(particles.scale().y, 1.0f);
    }
}

TEST_F(ArenaForestTest, ArenaParticlesAreBornOnARingDrawnInAFixedOrder) {
    // The arena's draws for its first particle, replayed from the seed.
    Random replay;
    const float lifetime = replay.range(0.1f, 0.55f);
    replay.next();
    const float a = replay.range(0, 1000) * 0.001f * kPi;
    const float jx = replay.range(-0.1f, 0.1f), jz = replay.range(-0.1f, 0.1f);
    const float y = replay.range(0, 0);
    const float vy = (replay.next(), replay.range(0.21f, 1.55f));
    replay.next();
    const float ay = (replay.next(), replay.range(0.2f, 0.7f));

    engine_->random().reseed();
    Loaded arena = loadInstance("arena");
    ASSERT_TRUE(arena.ok) << arena.problems;
    auto& system = static_cast<ParticleSystem&>(*sceneOf(arena).particleSystems().front());
    ASSERT_EQ(system.particles().size(), 5000u);
    const Particle& p = system.particles().front();
    EXPECT_FLOAT_EQ(p.lifetime, lifetime);
    EXPECT_FLOAT_EQ(p.age, 0.0f);
    EXPECT_FLOAT_EQ(p.position.x, jx + 0.8f * std::sin(2 * a + 0.05f));
    EXPECT_FLOAT_EQ(p.position.y, y);
    EXPECT_FLOAT_EQ(p.position.z, jz + 0.8f * std::cos(2 * a + 0.05f));
    EXPECT_FLOAT_EQ(p.velocity.y, vy);
    EXPECT_FLOAT_EQ(p.acceleration.y, ay);
    EXPECT_FLOAT_EQ(p.velocity.x, 0.0f);
    for (const Particle& q : system.particles()) {
        const float r = std::hypot(q.position.x, q.position.z);
        ASSERT_GE(r, 0.8f - 0.15f);
        ASSERT_LE(r, 0.8f + 0.15f);
    }
    EXPECT_FLOAT_EQ(system.position().y, 0.15f);
}

// Pixel column of world x at depth 10 in front of the camera.
int columnOf(float x) { return static_cast<int>(std::lround(320 + kZoom * x / 10.0f * 240)); }

TEST_F(ArenaForestTest, TheArenaDrawsAMonkAtEachNullAndOneAtTheCentre) {
    const Rgb white{255, 255, 255}, black{0, 0, 0};
    const struct {
        const char* name;
        std::vector<std::pair<std::string, Vec3>> nulls;
        bool left, right;
        const char* problem;  // named on standard error, or none
    } cases[] = {
        {"both nulls", {{"monk01", kMonk01}, {"monk02", kMonk02}}, true, true, nullptr},
        {"no monk02", {{"monk01", kMonk01}}, true, false, "\"monk02\""},
        {"no monk01", {{"other", kMonk01}, {"MONK02", kMonk02}}, false, true, "\"monk01\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeArena(c.nulls);
        Loaded arena = loadInstance("arena");
        ASSERT_TRUE(arena.ok) << arena.problems;
        if (c.problem) {
            expectOneLineNaming(arena.problems, c.problem);
        } else {
            EXPECT_EQ(arena.problems, "");
        }
        // Particles off, so only the monks light up the black sky.
        sceneOf(arena).particleSystems().front()->setHidden(true);
        engine_->device()->clear(gpu::clearflag::Target | gpu::clearflag::ZBuffer, 0xFF000000, 1.0f, 0);
        arena.instance->localTime = 0.25f;
        arena.instance->renderFrame(0.02f);

        // The chests (x = -4, 4 and 0 at eye height) are on row 240.
        expectRgb(pixel(columnOf(kMonk01.x), 240), c.left ? white : black, 8, "monk01's chest");
        expectRgb(pixel(columnOf(kMonk02.x), 240), c.right ? white : black, 8, "monk02's chest");
        expectRgb(pixel(320, 240), white, 8, "the centre monk's chest");
        expectRgb(pixel(columnOf(-2), 240), black, 8, "between the monks");
        expectRgb(pixel(columnOf(2), 240), black, 8, "between the monks");
        // 1.2 above the chests, over the heads.
        const int above = static_cast<int>(std::lround(240 - kZoom * 1.2f / 10.0f * 240));
        expectRgb(pixel(columnOf(kMonk01.x), above), black, 8, "over monk01");
        expectRgb(pixel(320, above), black, 8, "over the centre monk");
        arena.instance = nullptr;  // the next case builds its own arena
    }
}

TEST_F(ArenaForestTest, WithoutAMonkFileTheShowDrawsTheArenaWithoutMonks) {
    std::filesystem::remove(media_.path() / "media/monk.x");
    test::writeFileText(media_.path() / "show.xml",
                        R"(<demo><layer end="100"><effect id="clearscreen" end="100"><property color="0,0,1,1"/></effect>
                           <effect id="arena" end="100"/></layer></demo>)");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(engine_->loadScript("show.xml"));
    const std::string problems = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(engine_->layerAt(0)->instanceAt(1)->ready()) << "no monk file is no failure";
    expectOneLineNaming(problems, "media/monk.x");
    engine_->setClockValue(0.25f);
    engine_->renderLayers();
    // The black sky box over the blue screen, beside the particle ring, and
    // no monk where the first would stand.
    expectRgb(pixel(columnOf(2), 240), {0, 0, 0}, 8, "the arena's sky");
    expectRgb(pixel(columnOf(kMonk01.x), 240), {0, 0, 0}, 8, "no monk01");
}

TEST_F(ArenaForestTest, AMonkModelThatCannotBeReadFailsTheFirstLoadOnly) {
    test::writeFileText(media_.path() / "media/monk.x", "no model here");
    Loaded first = loadInstance("arena");
    EXPECT_FALSE(first.ok);
    EXPECT_NE(first.problems.find("monk.x"), std::string::npos) << first.problems;
    Loaded second = loadInstance("arena");
    EXPECT_TRUE(second.ok) << "the arena stays, drawn without monks";
    EXPECT_EQ(&sceneOf(second), &sceneOf(first));
    second.instance->renderFrame(0.02f);
}

TEST_F(ArenaForestTest, AMissingSceneFailsAndALaterLoadTriesAgain) {
    for (const char* id : {"arena", "forest"}) {
        SCOPED_TRACE(id);
        const auto file = media_.path() / (std::string("media/") + id + (id[0] == 'a' ? ".lws" : ".3ds"));
        const auto kept = media_.path() / "kept";
        std::filesystem::rename(file, kept);
        Loaded missing = loadInstance(id);
        EXPECT_FALSE(missing.ok);
        EXPECT_NE(missing.problems.find(id), std::string::npos) << missing.problems;
        std::filesystem::rename(kept, file);
        EXPECT_TRUE(missing.instance->loadMedia()) << "the next load pass finds the file";
    }
}

// Scenes and an animated model from other tools play as the arena, its monk
// and the forest: nothing but the arena's missing nulls is reported, and the
// picture moves.
TEST_F(ArenaForestTest, PlaysScenesAndModelsMadeByOtherTools) {
    KELMAR_REQUIRE_FIXTURES("lws");
    KELMAR_REQUIRE_FIXTURES("x");
    KELMAR_REQUIRE_FIXTURES("3ds");
    const auto fixtures = test::fixturesDir();
    const struct {
        const char* id;
        std::vector<std::pair<std::filesystem::path, const char*>> files;  // fixture, media name
        int nullLines;  // the other tool's scene has no monk nulls
        std::vector<std::pair<const char*, std::string>> values;
    } cases[] = {
        {"arena",
         {{fixtures / "lws/move_x.lws", "media/arena.lws"},
          {fixtures / "lws/simple_cube.lwo", "simple_cube.lwo"},
          {fixtures / "x/anim_test.x", "media/monk.x"}},
         2,
         {}},
        // Fog far enough back for a scene of hundreds of units; the file's
        // keys are a frame apart, so its time runs 30 times as fast.
        {"forest",
         {{fixtures / "3ds/TargetCameraAnim.3ds", "media/forest.3ds"}},
         0,
         {{"fogmin", "2000"}, {"fogmax", "4000"}, {"speed", "30"}}},
    };
    // A sky of a different colour each way, so the other tool's camera
    // motion shows too.
    const char* faces[] = {"left", "right", "up", "front", "back"};
    for (int i = 0; i < 5; ++i) {
        PixelBlock face{4, 4, std::vector<std::uint32_t>(16, packPixel(40 * i, 200 - 40 * i, 100))};
        for (const char* set : {"ground", "forest"})
            test::writeFileBytes(media_.path() / "media" / (std::string(set) + "_" + faces[i] + ".tga"),
                                 encodeTga(face));
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        for (const auto& [from, to] : c.files)
            std::filesystem::copy_file(from, media_.path() / to, std::filesystem::copy_options::overwrite_existing);
        Loaded item = loadInstance(c.id, c.values);
        ASSERT_TRUE(item.ok) << item.problems;
        // Lines about the model file's own quirks (bones without frames) are
        // the model loader's, and say nothing of the effect.
        std::istringstream lines(item.problems);
        int nullLines = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line.find("no null \"monk0") != std::string::npos) ++nullLines;
            else EXPECT_EQ(line.rfind("media/monk.x: ", 0), 0u) << line;
        }
        EXPECT_EQ(nullLines, c.nullLines) << item.problems;
        sceneOf(item).particleSystems().front()->setHidden(true);  // the scene alone must move

        std::vector<std::vector<std::uint32_t>> frames;
        testing::internal::CaptureStderr();
        for (const float t : {0.2f, 1.2f}) {
            engine_->device()->clear(gpu::clearflag::Target | gpu::clearflag::ZBuffer, 0xFF000000, 1.0f, 0);
            item.instance->localTime = t;
            item.instance->renderFrame(0.02f);
            frames.push_back(test::readBackBuffer(*engine_->device(), 640, 480));
        }
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "drawing reports nothing";
        const auto lit = std::count_if(frames[1].begin(), frames[1].end(),
                                       [](std::uint32_t p) { return (p & 0xFFFFFF) != 0; });
        EXPECT_GT(lit, 1000) << "the scene is on the screen";
        EXPECT_NE(frames[0], frames[1]) << "and it moves";
        item.instance = nullptr;
    }
}

}  // namespace
}  // namespace kelmar
