#pragma once
// A scene node owning a fixed number of particles, drawn in the scene's
// unlit pass (2) as point sprites whose screen size falls off with distance.
// Kinds decide how a particle is (re)born (initParticle) and may replace the
// per-frame update; the default update is a generic emitter: particles age,
// move, accelerate and fade from the end colour to the middle one and back,
// and are reborn when their lifetime is up.
//
// Particles are streamed to the card through one dynamic vertex buffer used
// as a ring of batches: a batch at the ring's start discards the buffer,
// every other batch appends without overwriting what the card may still be
// drawing, so no frame allocates and no batch waits for the one before it.

#include <cstdint>
#include <utility>
#include <vector>

#include "base/Random.h"
#include "gfx/ColorF.h"
#include "gfx/VertexBuffer.h"
#include "scene/Material.h"
#include "scene/SceneObject.h"

namespace kelmar {

struct Particle {
    Vec3 position{};
    Vec3 acceleration{};
    Vec3 velocity{};
    ColorF colour{0.0f, 0.0f, 0.0f, 1.0f};
    float lifetime = 0.0f;  // seconds
    float age = 0.0f;       // seconds
};

// What the standard birth draws from, set directly by the owner. Ranges are
// per component; positions are in the node's space.
struct ParticleEmitter {
    float lifeMin = 0.0f, lifeMax = 0.0f;
    Vec3 positionMin{}, positionMax{};
    Vec3 velocityMin{}, velocityMax{};          // units per second
    Vec3 accelerationMin{}, accelerationMax{};  // units per second squared
    ColorF colourMiddle{0.0f, 0.0f, 0.0f, 1.0f};  // at half the lifetime
    ColorF colourEnds{0.0f, 0.0f, 0.0f, 1.0f};    // at birth and at death
};

// One streamed point: position and packed colour (16 bytes).
struct PointVertex {
    float x, y, z;
    std::uint32_t colour;
};
static_assert(sizeof(PointVertex) == 16);

class ParticleSystem : public SceneObject {
public:
    static constexpr std::uint32_t kPointFormat = 0x42;  // position + diffuse colour
    static constexpr std::uint32_t kRingCapacity = 2000;  // vertices in the buffer
    static constexpr std::uint32_t kBatchSize = 500;      // vertices per lock and draw

    std::uint32_t kind() const override { return KIND_PARTICLE_SYSTEM; }

    // Replaces the particles with `count` new ones (position, motion and
    // colour cleared, alpha 1; lifetime and age are left to initParticle)
    // and makes the ring buffer on `device`. False, with no particles, for a
    // negative count, without a device or when it cannot make the buffer.
    bool allocate(gpu::Device* device, int count);
    // initParticle on every particle in order.
    void initialiseAll();

    std::vector<Particle>& particles() { return particles_; }
    const std::vector<Particle>& particles() const { return particles_; }
    ParticleEmitter& emitter() { return emitter_; }
    const ParticleEmitter& emitter() const { return emitter_; }

    Material* material() const { return material_.get(); }
    void setMaterial(Ref<Material> material) { material_ = std::move(material); }
    // Size of a sprite one unit from the eye, in units of the viewport
    // height (the screen size is pointSize x height / distance).
    float pointSize() const { return pointSize_; }
    void setPointSize(float size) { pointSize_ = size; }

    // The start of the batch drawn last, in vertices.
    std::uint32_t ringOffset() const { return ringOffset_; }

protected:
    // Unless hidden: the render callback when set, else in pass 2 the
    // particles.
    bool drawOwn(const DrawContext& draw, FrameContext& ctx) override;
    // Runs once per frame while the scene animates: the particles' update.
    void animateOwn(FrameContext& ctx) override { updateParticles(ctx); }
    // All particles for one frame; by default the generic emitter update.
    virtual void updateParticles(FrameContext& ctx);
    // (Re)starts one particle.
    virtual void initParticle(Particle& particle) = 0;

    // The generic update with frame step dt: each particle ages; one whose
    // age has reached its lifetime is reborn (and does not move this frame);
    // the others move with the velocity they had, then accelerate, and take
    // the colour of their point in life.
    void emitterUpdate(float dt);
    // The standard birth: age 0, a lifetime, position, velocity and
    // acceleration drawn from the emitter's ranges in that order, colour the
    // end colour. One draw after the lifetime goes unused: it keeps every
    // later draw where the production's particles were tuned with it.
    void initialiseStandard(Particle& particle, Random& random) const;
    // A vector drawn component by component, x first, each within lo..hi.
    static Vec3 drawBetween(Random& random, const Vec3& lo, const Vec3& hi);

private:
    void drawParticles(const DrawContext& draw);
    // The next batch of the ring, locked; null when the lock fails.
    PointVertex* lockNextBatch();

    std::vector<Particle> particles_;
    ParticleEmitter emitter_;
    Ref<Material> material_;
    float pointSize_ = 1.0f;
    Ref<VertexBuffer> vertexBuffer_;
    // Starts at the end, so the first batch drawn is at the start, discarding.
    std::uint32_t ringOffset_ = kRingCapacity;
};

}  // namespace kelmar
