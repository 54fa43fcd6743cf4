#pragma once
// "volume": draws nothing; every frame it is active it sets the music's
// master volume from its keyframed "volume" property (0 silent … 1 full).
// Since sound starts at volume 0, this is how a script fades the music in
// and out; the last value set stays after the effect's span ends.

#include "timeline/EffectType.h"

namespace kelmar {

class VolumeEffect final : public EffectType {
public:
    explicit VolumeEffect(Engine& engine) : EffectType(engine) {}

    const char* name() const override { return "volume"; }
    Ref<EffectInstance> createInstance() override;
    // Without a music player (sound off) nothing happens.
    void render(const FrameContext* context, EffectInstance* instance) override;
};

}  // namespace kelmar
