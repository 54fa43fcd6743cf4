#pragma once
// "sparks": a fixed set of flares scattered over the screen. Each flare, a
// 128 x 128 textured square added to the picture, shows once at a random
// moment: it grows from nothing to its full size at half its life, shrinks
// back to nothing and is gone, spinning all the while. Every random value is
// drawn at load, so the flares play the same way every time.

#include <cstdint>
#include <optional>
#include <vector>

#include "effects/kit/Effect.h"
#include "platform/gpu/Texture.h"

namespace kelmar {

struct Flare {
    float x = 0.0f, y = 0.0f;  // the square's lower-left corner on the virtual screen
    float start = 0.0f;        // seconds of the instance's time
    float lifetime = 0.0f;     // seconds
    float spin = 0.0f;         // radians per second
    float angle = 0.0f;        // radians, advanced while the flare shows
    float firstAngle = 0.0f;   // the angle it was made with
    float size = 0.0f;         // the scale at half its life

    // The flare's scale at time t: rising from 0 at its start to size at half
    // its life and back to 0 at its end; none outside its life, start and
    // end included (not shown).
    std::optional<float> scaleAt(float t) const;
};

class Sparks final : public Effect<Sparks> {
public:
    static constexpr const char* kName = "sparks";
    // More flares than this are not made: a wild count costs memory and time.
    static constexpr std::int32_t kMostFlares = 100000;
    static constexpr PropertyDecl kProperties[] = {
        {"texture", kFileProperty, 1, ""},
        {"numflares", kIntProperty, 1, "50", {.unit = "flares", .low = 0.0f, .high = static_cast<float>(kMostFlares)}},
        {"minposx", kFloatProperty, 1, "0", vocabulary::kPixels},
        {"maxposx", kFloatProperty, 1, "640", vocabulary::kPixels},
        {"minposy", kFloatProperty, 1, "60", vocabulary::kPixels},
        {"maxposy", kFloatProperty, 1, "280", vocabulary::kPixels},
        {"startmin", kFloatProperty, 1, "0", vocabulary::kSeconds},
        {"startmax", kFloatProperty, 1, "1", vocabulary::kSeconds},
        {"mintime", kFloatProperty, 1, "0.5", vocabulary::kSeconds},
        {"maxtime", kFloatProperty, 1, "1.5", vocabulary::kSeconds},
        {"minrotspeed", kFloatProperty, 1, "-5", vocabulary::kRadiansPerSecond},
        {"maxrotspeed", kFloatProperty, 1, "5", vocabulary::kRadiansPerSecond},
        {"sizemin", kFloatProperty, 1, "0.25", vocabulary::kFactor},
        {"sizemax", kFloatProperty, 1, "3.5", vocabulary::kFactor},
    };
    static constexpr float kFlareSide = 128.0f;

    using Effect::Effect;

    // The texture and every flare's random values. False when "texture" is
    // empty or cannot be loaded.
    bool load() override;
    // The flares alive at the local time, each turned by the angle it had
    // before this frame's spin.
    void render(const FrameContext& context) override;
    // The spin of the flares alive at the local time, which adds up.
    void settle(const FrameContext& context) override;
    void rewind() override;

    const std::vector<Flare>& flares() const { return flares_; }

private:
    Flare drawFlare();

    PropertyHandle texture_ = handle("texture");
    PropertyHandle count_ = handle("numflares");
    PropertyHandle minX_ = handle("minposx");
    PropertyHandle maxX_ = handle("maxposx");
    PropertyHandle minY_ = handle("minposy");
    PropertyHandle maxY_ = handle("maxposy");
    PropertyHandle startMin_ = handle("startmin");
    PropertyHandle startMax_ = handle("startmax");
    PropertyHandle minTime_ = handle("mintime");
    PropertyHandle maxTime_ = handle("maxtime");
    PropertyHandle minSpin_ = handle("minrotspeed");
    PropertyHandle maxSpin_ = handle("maxrotspeed");
    PropertyHandle sizeMin_ = handle("sizemin");
    PropertyHandle sizeMax_ = handle("sizemax");

    Ref<gpu::Texture> flareTexture_;
    std::vector<Flare> flares_;
};

}  // namespace kelmar
