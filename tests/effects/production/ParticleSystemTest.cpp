// The particle system: the generic emitter's ageing, motion, colour ramp and
// rebirth; the standard birth's draws; and, on the real device, sprites of
// the size and colour the point-scale formula gives, every particle drawn
// through the batch ring however many there are.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "effects/parts/ParticleSystem.h"
#include "scene/Scene.h"
#include "support/SuiteDisplayTest.h"

namespace kelmar {
namespace {

// Births leave a mark, so a test sees which particles were reborn.
class MarkedParticles final : public ParticleSystem {
public:
    static constexpr float kBornAt = -99.0f;
    using ParticleSystem::emitterUpdate;
    using ParticleSystem::initialiseStandard;

    int births = 0;

protected:
    void initParticle(Particle& p) override {
        ++births;
        p = Particle{};
        p.position = {kBornAt, kBornAt, kBornAt};
        p.lifetime = 10.0f;
    }
    // Drawn as placed: the tests move the particles themselves.
    void updateParticles(FrameContext&) override {}
};

TEST(ParticleEmitter, AgesMovesRampsAndRebirths) {
    // Ends transparent black, middle (r 0.25, g 0.5, b 1, a 1).
    const ColorF middle{1.0f, 0.5f, 0.25f, 1.0f};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        float age, lifetime, dt;
        bool reborn;
        float rampFraction;  // of the way from the ends to the middle
    } cases[] = {
        {"a quarter of the way to half life", 0.0f, 2.0f, 0.25f, false, 0.25f},
        {"at half life: the middle colour", 0.75f, 2.0f, 0.25f, false, 1.0f},
        {"three quarters of the life", 1.25f, 2.0f, 0.25f, false, 0.5f},
        {"just before death: nearly the ends' colour", 1.5f, 2.0f, 0.49f, false, 0.01f},
        {"age reaching the lifetime exactly", 1.75f, 2.0f, 0.25f, true, 0.0f},
        {"age past the lifetime", 1.9f, 2.0f, 0.25f, true, 0.0f},
        {"a lifetime of zero", 0.0f, 0.0f, 0.0f, true, 0.0f},
        {"a lifetime that is not a number", 0.0f, nan, 0.25f, true, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<MarkedParticles> system = makeRef<MarkedParticles>();
        system->emitter().colourEnds = {0.0f, 0.0f, 0.0f, 0.0f};
        system->emitter().colourMiddle = middle;
        Particle p;
        p.position = {1.0f, 2.0f, 3.0f};
        p.velocity = {4.0f, 0.0f, -8.0f};
        p.acceleration = {0.0f, 2.0f, 4.0f};
        p.age = c.age;
        p.lifetime = c.lifetime;
        system->particles() = {p};
        system->emitterUpdate(c.dt);

        const Particle& after = system->particles()[0];
        EXPECT_EQ(system->births, c.reborn ? 1 : 0);
        if (c.reborn) {
            // Reborn particles do not move in the frame of their birth.
            EXPECT_EQ(after.position.x, MarkedParticles::kBornAt);
            continue;
        }
        EXPECT_FLOAT_EQ(after.age, c.age + c.dt);
        // Moved with the velocity from before this frame's acceleration.
        EXPECT_FLOAT_EQ(after.position.x, 1.0f + 4.0f * c.dt);
        EXPECT_FLOAT_EQ(after.position.z, 3.0f - 8.0f * c.dt);
        EXPECT_FLOAT_EQ(after.velocity.y, 2.0f * c.dt);
        EXPECT_FLOAT_EQ(after.velocity.z, -8.0f + 4.0f * c.dt);
        EXPECT_NEAR(after.colour.b, c.rampFraction * middle.b, 1e-5f);
        EXPECT_NEAR(after.colour.g, c.rampFraction * middle.g, 1e-5f);
        EXPECT_NEAR(after.colour.r, c.rampFraction * middle.r, 1e-5f);
        EXPECT_NEAR(after.colour.a, c.rampFraction * middle.a, 1e-5f);
    }
}

TEST(ParticleEmitter, StandardBirthDrawsLifetimeSpareThenPositionVelocityAcceleration) {
    Ref<MarkedParticles> system = makeRef<MarkedParticles>();
    ParticleEmitter& e = system->emitter();
    e.lifeMin = 1.0f, e.lifeMax = 3.0f;
    e.positionMin = {-1, -2, -3}, e.positionMax = {1, 2, 3};
    e.velocityMin = {10, 20, 30}, e.velocityMax = {11, 21, 31};
    e.accelerationMin = {-5, -5, -5}, e.accelerationMax = {0, 0, 0};
    e.colourEnds = {0.1f, 0.2f, 0.3f, 0.4f};

    Random random, expected;
    random.next();  // somewhere along the sequence, not at its start
    expected.next();
    Particle p;
    p.age = 5.0f;
    system->initialiseStandard(p, random);

    EXPECT_EQ(p.age, 0.0f);
    EXPECT_EQ(p.lifetime, expected.range(1.0f, 3.0f));
    expected.next();
    const float position[3] = {expected.range(-1, 1), expected.range(-2, 2), expected.range(-3, 3)};
    const float velocity[3] = {expected.range(10, 11), expected.range(20, 21), expected.range(30, 31)};
    const float acceleration[3] = {expected.range(-5, 0), expected.range(-5, 0), expected.range(-5, 0)};
    EXPECT_EQ(p.position.x, position[0]);
    EXPECT_EQ(p.position.y, position[1]);
    EXPECT_EQ(p.position.z, position[2]);
    EXPECT_EQ(p.velocity.x, velocity[0]);
    EXPECT_EQ(p.velocity.z, velocity[2]);
    EXPECT_EQ(p.acceleration.y, acceleration[1]);
    EXPECT_EQ(p.colour.r, 0.3f);
    // Eleven draws in all: the sequence goes on in step.
    EXPECT_EQ(random.next(), expected.next());
}

// Drawn through a camera at the origin looking along +z with a 90 degree
// field of view: a point (x, y, z) lands at pixel x 320 + 320 x 0.75 x / z,
// y 240 - 240 y / z, as a square of 480 x pointSize / z pixels.
class ParticleRender : public test::SuiteDisplayTest {
protected:
    static constexpr float kDepth = 10.0f;

    void SetUp() override {
        SuiteDisplayTest::SetUp();
        if (HasFatalFailure()) return;
        scene_ = makeRef<Scene>();
        Ref<SceneCamera> camera = makeRef<SceneCamera>();
        camera->setFov(std::acos(-1.0f) / 2.0f);
        scene_->addCamera(camera.get());
        scene_->addRoot(camera.get());
        system_ = makeRef<MarkedParticles>();
        system_->setMaterial(makeRef<Material>());
        scene_->addParticleSystem(system_.get());
        scene_->addRoot(system_.get());
    }

    // The world point whose sprite is centred on pixel (px, py).
    static Vec3 atPixel(int px, int py) {
        const float ndcX = (static_cast<float>(px) + 0.5f - 320.0f) / 320.0f;
        const float ndcY = (240.0f - static_cast<float>(py) - 0.5f) / 240.0f;
        return {ndcX / 0.75f * kDepth, ndcY * kDepth, kDepth};
    }

    // Draws one frame on black; the number of draw calls it made.
    std::uint64_t drawFrame() {
        graphics_->clear(ColorF{0, 0, 0, 1}, 1.0f, 0, 3);
        const std::uint64_t before = graphics_->device()->stats().drawCalls;
        FrameContext ctx{0, 0.0f, 0.0f};
        scene_->render(draw(), ctx);
        return graphics_->device()->stats().drawCalls - before;
    }

    Ref<Scene> scene_;
    Ref<MarkedParticles> system_;
};

TEST_F(ParticleRender, OneSpriteLandsWhereTheFormulaPutsItInItsColour) {
    ASSERT_TRUE(system_->allocate(graphics_->device(), 1));
    // 480 x 1 / 10 = 48 pixels, centred on (368, 216): x 0.2 z and y 0.1 z.
    system_->particles()[0].position = {2.0f, 1.0f, kDepth};
    system_->particles()[0].colour = ColorF::fromRgba(0.8f, 0.4f, 0.2f, 1.0f);
    system_->setPointSize(1.0f);
    drawFrame();

    const std::vector<std::uint32_t> pixels = test::readBackBuffer(*graphics_->device(), 640, 480);
    // The first and last lit pixel of the sprite's middle row and column.
    int first = -1, last = -1, top = -1, bottom = -1;
    for (int x = 0; x < 640; ++x) {
        if (!(pixels[216 * 640 + x] & 0xFFFFFF)) continue;
        if (first < 0) first = x;
        last = x;
    }
    for (int y = 0; y < 480; ++y) {
        if (!(pixels[y * 640 + 368] & 0xFFFFFF)) continue;
        if (top < 0) top = y;
        bottom = y;
    }
    EXPECT_NEAR(first, 344, 1);
    EXPECT_NEAR(last, 391, 1);
    EXPECT_NEAR(top, 192, 1);
    EXPECT_NEAR(bottom, 239, 1);
    // 0.8, 0.4 and 0.2 x 255, truncated.
    test::expectRgb(pixel(368, 216), {204, 102, 51}, 0, "centre");
    test::expectRgb(pixel(340, 216), {0, 0, 0}, 0, "left of the sprite");
    test::expectRgb(pixel(368, 244), {0, 0, 0}, 0, "below the sprite");
}

TEST_F(ParticleRender, BatchesOfFiveHundredGoRoundTheRing) {
    const struct {
        int count;
        std::uint64_t drawCalls;
        std::uint32_t ringOffsetAfter;  // the batch locked last
    } cases[] = {
        {0, 0, 0},      // one batch locked, nothing drawn
        {1, 1, 0},
        {500, 1, 500},  // a full batch, then the next one locked for the rest
        {501, 2, 500},
        {2100, 5, 0},   // 0, 500, 1000, 1500, then round to 0 within the frame
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " particles");
        ASSERT_TRUE(system_->allocate(graphics_->device(), c.count));
        EXPECT_EQ(system_->ringOffset(), ParticleSystem::kRingCapacity) << "starts full";
        EXPECT_EQ(drawFrame(), c.drawCalls);
        EXPECT_EQ(system_->ringOffset(), c.ringOffsetAfter);
    }
}

TEST_F(ParticleRender, EveryParticleOfAThousandsStrongSystemIsDrawnFrameAfterFrame) {
    // 60 x 35 sprites of 4 pixels, 10 and 12 pixels apart: 2,100 particles
    // fill four batches and wrap the ring in one frame; each frame moves
    // them, so a batch drawn from stale or misplaced vertices shows.
    constexpr int kColumns = 60, kRows = 35;
    ASSERT_TRUE(system_->allocate(graphics_->device(), kColumns * kRows));
    system_->setPointSize(4.0f * kDepth / 480.0f);
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const int shift = 3 * frame;
        for (int i = 0; i < kColumns * kRows; ++i) {
            Particle& p = system_->particles()[static_cast<std::size_t>(i)];
            p.position = atPixel(20 + 10 * (i % kColumns) + shift, 20 + 12 * (i / kColumns) + shift);
            p.colour = {1.0f, 1.0f, 1.0f, 1.0f};
        }
        drawFrame();
        const std::vector<std::uint32_t> pixels = test::readBackBuffer(*graphics_->device(), 640, 480);
        int missing = 0, stale = 0;
        for (int i = 0; i < kColumns * kRows; ++i) {
            const int x = 20 + 10 * (i % kColumns) + shift, y = 20 + 12 * (i / kColumns) + shift;
            if ((pixels[y * 640 + x] & 0xFFFFFF) != 0xFFFFFF) ++missing;
            // Where the previous frame put it, nothing.
            if (frame > 0 && (pixels[(y - 3) * 640 + x - 3] & 0xFFFFFF) != 0) ++stale;
        }
        EXPECT_EQ(missing, 0);
        EXPECT_EQ(stale, 0);
    }
}

}  // namespace
}  // namespace kelmar
