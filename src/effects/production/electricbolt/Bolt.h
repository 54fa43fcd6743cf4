#pragma once
// One lightning bolt: a jagged line of ten kinks near the node's origin out
// along +x, drawn as a chain of 90 glowing point sprites, ten per segment. Every frame the
// kinks crawl towards the line's axis at their own speed and, on crossing
// it, jump to a new random height, so the bolt crackles.

#include <array>

#include "base/Random.h"
#include "effects/parts/ParticleSystem.h"

namespace kelmar {

class Bolt final : public ParticleSystem {
public:
    static constexpr int kPointCount = 10;
    // Ten per segment, the last reaching 90 % of the last segment. (Ten more
    // left black would add nothing to the picture but cost the fill.)
    static constexpr int kParticleCount = (kPointCount - 1) * kPointCount;
    static constexpr float kPointSpacing = 0.38f;  // along x

    // Draws the kinks' heights, depths and first speeds from `random`, which
    // the bolt keeps drawing from while it crackles.
    explicit Bolt(Random& random);

    // The kinks in the node's space: x = kPointSpacing x index, fixed; the
    // first one sits on the node's y-z plane, where the bolt leaves the ball.
    std::array<Vec3, kPointCount> points{};
    // Units per second at which each kink's height moves towards 0.
    std::array<float, kPointCount> speeds{};

protected:
    void initParticle(Particle&) override {}
    // Lays the particles along the line, then moves the kinks.
    void updateParticles(FrameContext& ctx) override;

private:
    void layAlongLine();
    void crackle(float dt);

    Random& random_;
};

}  // namespace kelmar
