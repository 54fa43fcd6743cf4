#pragma once
// What the scene effects' particle clouds share: the glowing sprite material
// and particles born the standard way from the engine's random sequence.

#include "base/Random.h"
#include "effects/parts/ParticleSystem.h"
#include "platform/gpu/Texture.h"
#include "scene/Material.h"

namespace kelmar {

// Sprites added by their own colour (bright parts glow, black vanishes),
// seen from both sides, flat and without highlights. A missing picture
// leaves the material untextured.
Ref<Material> glowingSpriteMaterial(Ref<gpu::Texture> picture);

// Particles born from the emitter's ranges (ParticleSystem's standard birth),
// drawing from `random` as long as they live.
class EmitterParticles final : public ParticleSystem {
public:
    explicit EmitterParticles(Random& random) : random_(random) {}

protected:
    void initParticle(Particle& particle) override { initialiseStandard(particle, random_); }

private:
    Random& random_;
};

}  // namespace kelmar
