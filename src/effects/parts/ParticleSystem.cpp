/*
 * Simulates and draws point-sprite particles. allocate makes the dynamic vertex ring and the
 * particle array; initialiseAll must then fill the particles. emitterUpdate ages and moves each
 * particle, re-initialises it at the end of its life, and fades its colour from the ends colour to
 * the middle colour and back. drawParticles streams the positions through the ring in batches;
 * each batch is locked, filled, unlocked and drawn before the next is locked.
 */
#include "effects/parts/ParticleSystem.h"

#include <algorithm>

#include "gfx/Graphics.h"
#include "platform/gpu/Device.h"
#include "scene/NoFogScope.h"

namespace kelmar {

namespace {

// A componentwise linear blend: f = 0 gives from and f = 1 gives to.
ColorF lerp(const ColorF& from, const ColorF& to, float f) {
    return {from.b + f * (to.b - from.b), from.g + f * (to.g - from.g), from.r + f * (to.r - from.r),
            from.a + f * (to.a - from.a)};
}

}  // namespace

// The three draws are separate statements because argument evaluation order is unspecified; this
// fixes the random sequence as x, then y, then z.
Vec3 ParticleSystem::drawBetween(Random& random, const Vec3& lo, const Vec3& hi) {
    const float x = random.range(lo.x, hi.x);
    const float y = random.range(lo.y, hi.y);
    const float z = random.range(lo.z, hi.z);
    return {x, y, z};
}

// Everything is reset first, so a failure leaves no particles and no buffer.
bool ParticleSystem::allocate(gpu::Device* device, int count) {
    particles_.clear();
    vertexBuffer_ = nullptr;
    // Starting at the capacity makes the first lockNextBatch wrap to 0 and lock with Discard.
    ringOffset_ = kRingCapacity;
    if (count < 0 || !device) return false;
    Ref<VertexBuffer> buffer = makeRef<VertexBuffer>(*device);
    if (!buffer->create(kRingCapacity, kPointFormat,
                                   gpu::usage::WriteOnly | gpu::usage::Dynamic | gpu::usage::Points))
        return false;
    vertexBuffer_ = buffer;
    // The particles start default-constructed; initialiseAll gives them real values.
    particles_.assign(static_cast<std::size_t>(count), Particle{});
    return true;
}

void ParticleSystem::initialiseAll() {
    for (Particle& particle : particles_) initParticle(particle);
}

void ParticleSystem::updateParticles(FrameContext& ctx) { emitterUpdate(ctx.delta); }

void ParticleSystem::emitterUpdate(float dt) {
    for (Particle& p : particles_) {
        p.age += dt;
        // Written so that a lifetime that is not a number also means "reborn".
        if (!(p.age < p.lifetime)) {
            initParticle(p);
            continue;
        }
        p.position += dt * p.velocity;
        p.velocity += dt * p.acceleration;
        // d runs from 0 to 1 over the life. At d = 0.25 the colour is halfway from the ends colour
        // to the middle colour; at d = 0.75 it is halfway back.
        const float d = p.age / p.lifetime;
        if (d < 0.5f)
            p.colour = lerp(emitter_.colourEnds, emitter_.colourMiddle, std::clamp(2.0f * d, 0.0f, 1.0f));
        else
            p.colour = lerp(emitter_.colourMiddle, emitter_.colourEnds, std::clamp(2.0f * (d - 0.5f), 0.0f, 1.0f));
    }
}

void ParticleSystem::initialiseStandard(Particle& particle, Random& random) const {
    particle.age = 0.0f;
    particle.lifetime = random.range(emitter_.lifeMin, emitter_.lifeMax);
    // One random value is drawn and dropped between the lifetime and the position, which shifts
    // every later draw in the sequence.
    random.next();
    particle.position = drawBetween(random, emitter_.positionMin, emitter_.positionMax);
    particle.velocity = drawBetween(random, emitter_.velocityMin, emitter_.velocityMax);
    particle.acceleration = drawBetween(random, emitter_.accelerationMin, emitter_.accelerationMax);
    // A new particle starts at the ends colour, which matches d = 0 in emitterUpdate.
    particle.colour = emitter_.colourEnds;
}

// A hidden system draws nothing and returns false. A render callback replaces the built-in drawing
// in every pass; otherwise particles draw only in pass 2.
bool ParticleSystem::drawOwn(const DrawContext& draw, FrameContext& ctx) {
    if (hidden()) return false;
    if (renderCallback())
        renderCallback()(*this, draw, ctx);
    else if (ctx.pass == 2)
        drawParticles(draw);
    return true;
}

// Each call moves one batch further along the ring. Wrapping to 0 locks with Discard so the device
// may hand out fresh memory; any other offset locks with NoOverwrite, promising not to touch
// earlier batches that may still be drawing.
PointVertex* ParticleSystem::lockNextBatch() {
    ringOffset_ += kBatchSize;
    if (ringOffset_ >= kRingCapacity) ringOffset_ = 0;
    const std::uint32_t flags = ringOffset_ == 0 ? gpu::lock::Discard : gpu::lock::NoOverwrite;
    void* data = nullptr;
    if (!vertexBuffer_->lock(ringOffset_ * sizeof(PointVertex), kBatchSize * sizeof(PointVertex), &data, flags))
        return nullptr;
    return static_cast<PointVertex*>(data);
}

void ParticleSystem::drawParticles(const DrawContext& draw) {
    if (!material_ || !vertexBuffer_) return;
    gpu::Device& device = draw.device;
    using gpu::RenderState;
    // noFogScope holds fog in the state that noFog() asks for until the function returns.
    const NoFogScope noFogScope(device, noFog());

    draw.graphics.setWorldTransform(world());
    material_->apply(device, matrixIdentity());
    device.setRenderState(RenderState::PointSpriteEnable, 1);
    device.setRenderState(RenderState::PointScaleEnable, 1);
    device.setRenderStateFloat(RenderState::PointSize, pointSize_);
    device.setRenderStateFloat(RenderState::PointSizeMin, 0.0f);
    // Size = viewport height x pointSize / distance.
    device.setRenderStateFloat(RenderState::PointScaleA, 0.0f);
    device.setRenderStateFloat(RenderState::PointScaleB, 0.0f);
    device.setRenderStateFloat(RenderState::PointScaleC, 1.0f);
    device.setStreamSource(0, vertexBuffer_->buffer(), sizeof(PointVertex));
    device.setVertexFormat(kPointFormat);
    device.setRenderState(RenderState::ShadeMode, gpu::shade::Flat);
    // Depth writes are off, so particles do not hide one another.
    device.setRenderState(RenderState::ZWriteEnable, 0);

    // A failed lock or draw gives up on this frame's particles; the next
    // frame tries again.
    std::uint32_t written = 0;
    PointVertex* batch = lockNextBatch();
    for (std::size_t i = 0; batch && i < particles_.size(); ++i) {
        const Particle& p = particles_[i];
        batch[written++] = {p.position.x, p.position.y, p.position.z, packColor(p.colour)};
        // A full batch is unlocked and drawn from its ring offset before the next batch is locked.
        if (written < kBatchSize) continue;
        vertexBuffer_->unlock();
        const bool drawn = device.drawPrimitive(gpu::PrimitiveType::PointList, ringOffset_, written);
        written = 0;
        // A failed draw leaves batch null, which ends the loop and skips the tail below.
        batch = drawn ? lockNextBatch() : nullptr;
    }
    // A null batch means a lock failed and nothing is left locked; otherwise the partial batch is
    // unlocked and drawn if it holds any points.
    if (batch) {
        vertexBuffer_->unlock();
        if (written > 0) device.drawPrimitive(gpu::PrimitiveType::PointList, ringOffset_, written);
    }

    // Point-sprite and point-scale states are turned off here, so later drawing does not render as
    // sprites.
    device.setRenderState(RenderState::PointSpriteEnable, 0);
    device.setRenderState(RenderState::PointScaleEnable, 0);
}

}  // namespace kelmar
