/*
 * Picks every flare's random values at load. Each frame it draws the flares alive at the item time
 * as added, rotated, scaled texture quads, then advances the angles of those live flares by their
 * spin. Rewind puts every angle back to its starting value.
 */
#include "effects/production/sparks/Sparks.h"

#include <algorithm>
#include <cstdio>


namespace kelmar {

std::optional<float> Flare::scaleAt(float t) const {
    // The negated open-interval test gives no scale at exactly start or start + lifetime, or for
    // NaN. A zero or negative lifetime never shows.
    if (!(start < t && t < start + lifetime)) return std::nullopt;
    const float h = (t - start) / lifetime;
    // With size 2 and lifetime 1 from 0, t = 0.25 gives 1, t = 0.5 gives 2 and t = 0.75 gives 1.
    return h < 0.5f ? 2.0f * h * size : size * (1.0f - 2.0f * (h - 0.5f));
}

Flare Sparks::drawFlare() {
    // Drawn in this order, the ranges read anew for each flare.
    Random& r = random();
    Flare flare;
    flare.x = r.range(minX_.f(), maxX_.f());
    flare.y = r.range(minY_.f(), maxY_.f());
    flare.start = r.range(startMin_.f(), startMax_.f());
    flare.lifetime = r.range(minTime_.f(), maxTime_.f());
    flare.spin = r.range(minSpin_.f(), maxSpin_.f());
    flare.angle = r.range(-90.0f, 90.0f);
    flare.firstAngle = flare.angle;
    flare.size = r.range(sizeMin_.f(), sizeMax_.f());
    return flare;
}

bool Sparks::load() {
    flareTexture_ = nullptr;
    flares_.clear();
    if (texture_.text().empty()) {
        std::fprintf(stderr, "sparks: no \"texture\" given; the flares are not drawn\n");
        return false;
    }
    flareTexture_ = loadTexture(texture_.text(), TextureLoadParams::single());
    if (!flareTexture_) return false;
    // Negative counts become 0 and counts above kMostFlares are cut to it, and the change is
    // reported on stderr.
    const std::int32_t count = std::clamp(count_.i(), 0, kMostFlares);
    if (count != count_.i())
        std::fprintf(stderr, "sparks: %d flares asked for; making %d\n", count_.i(), count);
    flares_.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) flares_.push_back(drawFlare());
    return true;
}

void Sparks::render(const FrameContext& context) {
    const float t = context.time;
    for (Flare& flare : flares_) {
        const std::optional<float> shown = flare.scaleAt(t);
        if (!shown) continue;
        const float scale = *shown;
        graphics().drawQuad(flareTexture_.get(),
                          {.destination = {flare.x, flare.y, flare.x + kFlareSide, flare.y + kFlareSide},
                           .rotation = {0.0f, 0.0f, flare.angle},
                           .scale = {scale, scale, scale},
                           .blend = QuadBlend::Add});
    }
    settle(context);
}

void Sparks::settle(const FrameContext& context) {
    for (Flare& flare : flares_)
        if (flare.scaleAt(context.time)) flare.angle += flare.spin * context.delta;
}

void Sparks::rewind() {
    for (Flare& flare : flares_) flare.angle = flare.firstAngle;
}

}  // namespace kelmar
