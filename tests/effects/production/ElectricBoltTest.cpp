// electricbolt: a bolt's chain laid from the origin along its kinks and the
// kinks' crackle (the edge cases of the height rule as a table); the effect
// loading the end ball's scene with its ten bolts, spinning its two meshes,
// and giving up on a missing scene or sprite with one line naming it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "effects/EngineFixture.h"
#include "effects/production/electricbolt/Bolt.h"
#include "effects/production/electricbolt/ElectricBolt.h"
#include "gfx/image/Jpeg.h"
#include "mediawriters/LightWaveObjectWriter.h"
#include "mediawriters/LightWaveSceneWriter.h"
#include "mediawriters/Shapes.h"

namespace kelmar {
namespace {

// The shared sequence replayed in the bolt's own order: per kink its height,
// depth and first speed at creation (30 draws), then per frame a new speed
// for every kink, after its jump when it jumps.
TEST(Bolt, DrawsEveryKinkFromTheSharedSequenceInOrder) {
    Random random;
    // A copy of the generator holds the same state, so drawing from it in the bolt's order should
    // reproduce each value the bolt drew.
    Random replay = random;
    Ref<Bolt> bolt = makeRef<Bolt>(random);
    for (int i = 0; i < Bolt::kPointCount; ++i) {
        SCOPED_TRACE("kink " + std::to_string(i));
        // Kink x positions are not random: they are spaced 0.38 apart from the origin, so kink 3
        // sits at 1.14.
        EXPECT_EQ(bolt->points[i].x, 0.38f * static_cast<float>(i));
        // Each kink takes three draws, in this order: height in [−2, 2], depth in [−1, 1], then a
        // first speed in [0.1, 0.5].
        EXPECT_EQ(bolt->points[i].y, replay.range(-2.0f, 2.0f));
        EXPECT_EQ(bolt->points[i].z, replay.range(-1.0f, 1.0f));
        EXPECT_EQ(bolt->speeds[i], replay.range(0.1f, 0.5f));
    }
    // The next values match only if the bolt used up exactly as many draws as the replay did.
    EXPECT_EQ(random.next(), replay.next()) << "30 draws at creation";

    for (int frame = 0; frame < 3; ++frame) {
        // Kinks and speeds are copied before animate, because the expected heights are worked out
        // from the values the frame started with.
        auto kinks = bolt->points;
        auto speeds = bolt->speeds;
        FrameContext ctx{0, 0.0f, 0.25f};
        bolt->animate(ctx);
        for (int k = 0; k < Bolt::kPointCount; ++k) {
            SCOPED_TRACE("frame " + std::to_string(frame) + " kink " + std::to_string(k));
            // The rule under test: a positive height falls by speed × dt, any other height rises.
            // Reaching or crossing zero replaces the height with a new draw in [−1, 1]. For
            // example, 0.3 with speed 2 and dt 0.25 falls to −0.2 and jumps.
            float y = kinks[k].y;
            if (y > 0.0f) {
                y -= speeds[k] * 0.25f;
                if (y <= 0.0f) y = replay.range(-1.0f, 1.0f);
            } else {
                y += speeds[k] * 0.25f;
                if (y >= 0.0f) y = replay.range(-1.0f, 1.0f);
            }
            EXPECT_EQ(bolt->points[k].y, y);
            // A kink's new speed is drawn after its jump draw. Drawing them the other way round
            // would shift every later value.
            EXPECT_EQ(bolt->speeds[k], replay.range(0.8f, 6.5f));
        }
        EXPECT_EQ(random.next(), replay.next());
        // The replay is resynced after each frame, so each frame is checked from where the
        // generator really stands.
        replay = random;
    }
}

TEST(Bolt, ParticlesRunAlongTheKinks) {
    Random random;
    Ref<Bolt> bolt = makeRef<Bolt>(random);
    // The particle vector is filled first so that animate has particles to place along the chain.
    bolt->particles().assign(Bolt::kParticleCount, Particle{});
    const auto kinks = bolt->points;  // the chain is laid before the kinks move
    FrameContext ctx{0, 0.0f, 0.02f};
    bolt->animate(ctx);

    const std::vector<Particle>& chain = bolt->particles();
    const struct {
        int particle, segment;
        float along;  // of the segment
    } cases[] = {{0, 0, 0.0f}, {1, 0, 0.1f}, {9, 0, 0.9f}, {10, 1, 0.0f}, {47, 4, 0.7f}, {89, 8, 0.9f}};
    for (const auto& c : cases) {
        SCOPED_TRACE("particle " + std::to_string(c.particle));
        // The expected point is interpolated between the kinks as they were before animate moved
        // them.
        const Vec3 want = kinks[c.segment] + c.along * (kinks[c.segment + 1] - kinks[c.segment]);
        const Particle& p = chain[static_cast<std::size_t>(c.particle)];
        EXPECT_NEAR(p.position.x, want.x, 1e-5f);
        EXPECT_NEAR(p.position.y, want.y, 1e-5f);
        EXPECT_NEAR(p.position.z, want.z, 1e-5f);
        EXPECT_EQ(p.colour.r, 1.0f);
    }
}

TEST(Bolt, KinksCrawlToTheAxisAndJumpWhenTheyReachIt) {
    const struct {
        const char* name;
        float y, speed, dt;
        bool jumps;
        float movedTo;  // when it does not jump
    } cases[] = {
        {"above: moves down", 0.5f, 1.0f, 0.1f, false, 0.4f},
        {"below: moves up", -0.5f, 2.0f, 0.1f, false, -0.3f},
        {"above, reaching 0 exactly", 0.25f, 1.0f, 0.25f, true, 0.0f},
        {"above, crossing 0", 0.05f, 1.0f, 0.1f, true, 0.0f},
        {"below, crossing 0", -0.05f, 1.0f, 0.1f, true, 0.0f},
        {"at 0: takes the upward branch and jumps", 0.0f, 1.0f, 0.1f, true, 0.0f},
        {"at 0 with no time passing: still jumps", 0.0f, 1.0f, 0.0f, true, 0.0f},
        {"no time passing: stays", 0.5f, 1.0f, 0.0f, false, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Random random;
        Ref<Bolt> bolt = makeRef<Bolt>(random);
        // Every kink gets the same height and speed, so every kink should follow the case.
        for (int k = 0; k < Bolt::kPointCount; ++k) {
            bolt->points[k].y = c.y;
            bolt->speeds[k] = c.speed;
        }
        // Copied after construction, so this generator starts at the first draw animate makes.
        Random expected = random;
        FrameContext ctx{0, 0.0f, c.dt};
        bolt->animate(ctx);
        for (int k = 0; k < Bolt::kPointCount; ++k) {
            // Traces: 0.5 − 1 × 0.1 = 0.4 and −0.5 + 2 × 0.1 = −0.3 stay put. 0.25 − 1 × 0.25 = 0
            // jumps. A height of 0 is not above zero, so it rises and is at or past zero even with
            // dt 0.
            const float y = c.jumps ? expected.range(-1.0f, 1.0f) : c.movedTo;
            const float speed = expected.range(0.8f, 6.5f);
            // A tolerance is used because 0.5 − 0.1 is not exact in float.
            EXPECT_NEAR(bolt->points[k].y, y, 1e-6f) << "kink " << k;
            EXPECT_EQ(bolt->speeds[k], speed) << "kink " << k;
        }
    }
}

// Creation speeds in [0.1, 0.5] are replaced on the first animate by speeds in [0.8, 6.5].
TEST(Bolt, FirstSpeedsServeOneFrameOnly) {
    Random random;
    Ref<Bolt> bolt = makeRef<Bolt>(random);
    for (int k = 0; k < Bolt::kPointCount; ++k)
        EXPECT_TRUE(bolt->speeds[k] >= 0.1f && bolt->speeds[k] <= 0.5f) << k;
    FrameContext ctx{0, 0.0f, 0.02f};
    bolt->animate(ctx);
    for (int k = 0; k < Bolt::kPointCount; ++k)
        EXPECT_TRUE(bolt->speeds[k] >= 0.8f && bolt->speeds[k] <= 6.5f) << k;
}

// The end ball's media in the test's folder: a ball and a ring around it
// (each an object with one surface), a camera eight units in front.
class ElectricBoltTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A failed base setup stops here, so no media are written.
        if (HasFatalFailure()) return;
        using namespace media;
        std::filesystem::create_directories(dir_);
        // A sphere of radius 1 and a torus of radius 1.5 with a 0.1 tube each become an object
        // with one named surface.
        test::writeFileBytes(dir_ / "ball.lwo",
                             writeLightWaveObject(lightWaveObject(sphere(1.0f, 16, 8), {{.name = "Ball"}})));
        test::writeFileBytes(dir_ / "ring.lwo",
                             writeLightWaveObject(lightWaveObject(torus(1.5f, 0.1f, 24, 6), {{.name = "Ring"}})));
        writeScene({"media/ball.lwo", "media/ring.lwo"});
        writeSprite();
    }

    void writeSprite() {
        PixelBlock white{8, 8, std::vector<std::uint32_t>(64, packPixel(255, 255, 255))};
        test::writeFileBytes(dir_ / "end_particle.jpg", encodeJpeg(white, 90));
    }

    void writeScene(const std::vector<std::string>& objects) {
        media::LightWaveScene scene;
        // Objects are listed by file path, and the scene gets one default camera.
        for (const std::string& file : objects) scene.objects.push_back({.file = file});
        scene.cameras.push_back({});
        test::writeFileText(dir_ / "end_ball.lws", media::writeLightWaveScene(scene));
        engine_->assets().forget("media/end_ball.lws");  // an earlier version is kept, as a show keeps its files
    }

    const std::filesystem::path dir_ = media_.path() / "media";

    // This assumes the electricbolt id builds an ElectricBolt.
    static ElectricBolt& bolts(const Loaded& loaded) { return static_cast<ElectricBolt&>(*loaded.instance); }
};

TEST_F(ElectricBoltTest, TenBoltsLeaveTheCentreAndTheFirstTwoMeshesSpin) {
    // Copied before loading, so the draws the load makes can be replayed in order.
    Random replay = engine_->random();
    const Loaded loaded = loadInstance("electricbolt");
    ASSERT_TRUE(loaded.ok) << loaded.problems;
    EXPECT_EQ(loaded.problems, "");
    ElectricBolt& effect = bolts(loaded);
    Scene& scene = *effect.scene();
    ASSERT_EQ(scene.particleSystems().size(), 10u);
    ASSERT_EQ(scene.meshes().size(), 2u);
    EXPECT_EQ(scene.materials()[0]->blendMode(), BLEND_ADD_COLOUR);
    EXPECT_FALSE(scene.useLighting());
    EXPECT_FALSE(scene.useZBuffer());
    // The meshes carry no rotation channel, so any spin seen later must come from the effect.
    for (const Ref<SceneMesh>& mesh : scene.meshes()) EXPECT_EQ(mesh->rotationChannel(), nullptr);
    // Per bolt 43 draws: its 30 kink values, then its turn about z, y and x.
    for (const Ref<SceneObject>& object : scene.particleSystems()) {
        const auto& bolt = static_cast<const Bolt&>(*object);
        for (int i = 0; i < Bolt::kPointCount; ++i) {
            EXPECT_EQ(bolt.points[i].y, replay.range(-2.0f, 2.0f));
            EXPECT_EQ(bolt.points[i].z, replay.range(-1.0f, 1.0f));
            EXPECT_EQ(bolt.speeds[i], replay.range(0.1f, 0.5f));
        }
        // After a bolt's kink draws come three turn draws, in the order z, y, x, each stored on
        // its own axis.
        const float rz = replay.range(-4.0f, 4.0f), ry = replay.range(-4.0f, 4.0f), rx = replay.range(-3.0f, 3.0f);
        EXPECT_EQ(bolt.rotation().x, rx);
        EXPECT_EQ(bolt.rotation().y, ry);
        EXPECT_EQ(bolt.rotation().z, rz);
    }
    EXPECT_EQ(engine_->random().next(), replay.next()) << "430 draws in all";

    effect.localTime = 1.0f;
    // The expected rotations are the two meshes' angles after this single frame at local time 1
    // with a step of 0.5. Each axis of each mesh has its own value.
    effect.renderFrame(0.5f);
    const Vec4 first = scene.meshes()[0]->rotation(), second = scene.meshes()[1]->rotation();
    EXPECT_FLOAT_EQ(first.x, 0.2f);
    EXPECT_FLOAT_EQ(first.y, -0.155f);
    EXPECT_FLOAT_EQ(first.z, 0.115f);
    EXPECT_FLOAT_EQ(second.x, -0.05f);
    EXPECT_FLOAT_EQ(second.y, 0.055f);
    EXPECT_FLOAT_EQ(second.z, -0.045f);
    // Every bolt, turned its own way, starts at its first kink beside the
    // scene's origin.
    for (const Ref<SceneObject>& object : scene.particleSystems()) {
        const auto& bolt = static_cast<const Bolt&>(*object);
        // The first kink has x 0, |y| ≤ 2 and |z| ≤ 1, so it lies within √(4 + 1) = √5 of the
        // origin before the bolt is turned.
        const Vec3 start = vec3TransformCoord(bolt.particles()[0].position, bolt.world());
        EXPECT_LE(vec3Length(start), std::sqrt(5.0f) + 1e-5f);
        // Particle 80 starts the ninth segment, 8 × 0.38 = 3.04 along the bolt, so it lies well
        // away from the bolt's own position.
        EXPECT_GT(vec3Length(bolt.worldPosition() - vec3TransformCoord(bolt.particles()[80].position, bolt.world())),
                  2.0f);
    }
}

TEST_F(ElectricBoltTest, MissingOrSmallMediaAreNamed) {
    const struct {
        const char* name;
        std::vector<std::string> objects;
        bool scene, sprite;
        bool loads;
        const char* said;
    } cases[] = {
        {"no scene file", {}, false, true, false, "media/end_ball.lws"},
        {"no sprite", {"media/ball.lwo", "media/ring.lwo"}, true, false, false, "media/end_particle.jpg"},
        {"one mesh", {"media/ball.lwo"}, true, true, true, "media/end_ball.lws: 1 material(s) and 1 mesh(es)"},
        {"no objects", {}, true, true, true, "media/end_ball.lws: 0 material(s) and 0 mesh(es)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The scene file is removed every time, so "no scene file" really lacks one and other
        // cases rewrite theirs.
        std::filesystem::remove(dir_ / "end_ball.lws");
        if (c.scene) writeScene(c.objects);
        if (!c.sprite) std::filesystem::remove(dir_ / "end_particle.jpg");
        const Loaded loaded = loadInstance("electricbolt");
        EXPECT_EQ(loaded.ok, c.loads);
        // Each case must report exactly one line naming the missing file or the counts it found.
        expectOneLineNaming(loaded.problems, c.said);
        ElectricBolt& effect = bolts(loaded);
        if (c.loads) {
            // A scene with fewer than two meshes still loads, builds its ten bolts and draws.
            EXPECT_EQ(effect.scene()->particleSystems().size(), 10u);
            effect.renderFrame(0.02f);  // what there is draws
        } else {
            // A failed load leaves no scene.
            EXPECT_EQ(effect.scene(), nullptr);
            // The screen is cleared first, so the check below tells whether the failed effect drew
            // anything.
            engine_->clear(ColorF{0, 0, 1, 1}, 1.0f, 0, 3);
            effect.renderFrame(0.02f);
            test::expectRgb(pixel(320, 240), {255, 0, 0}, 0, "nothing drawn");
        }
        // The sprite is put back after every case, so the next case starts with it.
        writeSprite();
    }
}

}  // namespace
}  // namespace kelmar
