#pragma once
// The arena's rising particles: each is born on a ring of radius 0.8 about
// the node, scattered by up to 0.1 across it, at a random angle, with its
// height, motion and lifetime from the emitter's ranges.

#include "base/Random.h"
#include "effects/parts/ParticleSystem.h"

namespace kelmar {

class RingParticles final : public ParticleSystem {
public:
    static constexpr float kRadius = 0.8f;
    static constexpr float kScatter = 0.1f;

    explicit RingParticles(Random& random) : random_(random) {}

protected:
    // Draws from the sequence in a fixed order (the production's particles
    // were tuned with it): lifetime, one unused draw, angle, the two
    // scatters, height, velocity x y z, acceleration x y z.
    void initParticle(Particle& particle) override;

private:
    Random& random_;
};

}  // namespace kelmar
