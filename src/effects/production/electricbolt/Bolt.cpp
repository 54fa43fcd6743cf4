#include "effects/production/electricbolt/Bolt.h"

#include <algorithm>

namespace kelmar {

Bolt::Bolt(Random& random) : random_(random) {
    for (int i = 0; i < kPointCount; ++i) {
        const float y = random_.range(-2.0f, 2.0f);
        const float z = random_.range(-1.0f, 1.0f);
        points[i] = {kPointSpacing * static_cast<float>(i), y, z};
        speeds[i] = random_.range(0.1f, 0.5f);
    }
}

void Bolt::updateParticles(FrameContext& ctx) {
    layAlongLine();
    crackle(ctx.delta);
}

// Ten particles per segment, each segment's tenth short of the next kink:
// the chain runs from the origin to 90 % of the last segment.
void Bolt::layAlongLine() {
    std::vector<Particle>& chain = particles();
    const int perSegment = kPointCount;
    const int laid = std::min<int>(static_cast<int>(chain.size()), kParticleCount);
    for (int i = 0; i < laid; ++i) {
        const int segment = i / perSegment, k = i % perSegment;
        const Vec3 step = (points[segment + 1] - points[segment]) * (1.0f / perSegment);
        chain[i].position = points[segment] + static_cast<float>(k) * step;
        chain[i].colour = {1.0f, 1.0f, 1.0f, 1.0f};
    }
}

// A kink moves its height towards 0 by its speed; one that reaches or
// crosses 0 (or starts there) jumps to a new height. Each takes a new speed
// for the next frame. The first kink crackles too, so the bolt's root
// flickers about the ball's centre.
void Bolt::crackle(float dt) {
    for (int k = 0; k < kPointCount; ++k) {
        float& y = points[k].y;
        if (y > 0.0f) {
            y -= speeds[k] * dt;
            if (y <= 0.0f) y = random_.range(-1.0f, 1.0f);
        } else {
            y += speeds[k] * dt;
            if (y >= 0.0f) y = random_.range(-1.0f, 1.0f);
        }
        speeds[k] = random_.range(0.8f, 6.5f);
    }
}

}  // namespace kelmar
