#include "effects/production/arena/RingParticles.h"

#include <cmath>

#include "platform/math/Angles.h"

namespace kelmar {

void RingParticles::initParticle(Particle& p) {
    const ParticleEmitter& e = emitter();
    p.age = 0.0f;
    p.lifetime = random_.range(e.lifeMin, e.lifeMax);
    random_.next();  // drawn but unused, as the standard birth does
    // Half a turn of angle, doubled below: the whole ring.
    const float a = random_.range(0.0f, 1000.0f) * 0.001f * kPi;
    const float jx = random_.range(-kScatter, kScatter);
    const float jz = random_.range(-kScatter, kScatter);
    const float y = random_.range(e.positionMin.y, e.positionMax.y);
    p.position = {jx + kRadius * std::sin(2.0f * a + 0.05f), y, jz + kRadius * std::sin(2.0f * a + kPi / 2 + 0.05f)};
    p.velocity = drawBetween(random_, e.velocityMin, e.velocityMax);
    p.acceleration = drawBetween(random_, e.accelerationMin, e.accelerationMax);
    p.colour = e.colourEnds;
}

}  // namespace kelmar
