#pragma once
// "volume": draws nothing; every frame it is active it sets the music's
// master volume from its keyframed "volume" property (0 silent … 1 full).
// Since sound starts at volume 0, this is how a script fades the music in
// and out; the last value set stays after the effect's span ends.

#include "effects/kit/Effect.h"
#include "sound/MusicPlayer.h"

namespace kelmar {

class VolumeEffect final : public Effect<VolumeEffect> {
public:
    static constexpr const char* kName = "volume";
    static constexpr PropertyDecl kProperties[] = {{"volume", kFloatProperty, 1, "0", vocabulary::kUnitInterval}};
    using Effect::Effect;

    // Without a music player (sound off) nothing happens; out-of-range
    // values are the player's business.
    void render(const FrameContext& context) override { settle(context); }
    // The volume outlasts the span, so a seek sets what the run left.
    void settle(const FrameContext&) override { setVolume(volume_.f()); }
    // Sound starts silent.
    void rewind() override { setVolume(0.0f); }

private:
    void setVolume(float volume) const {
        if (MusicPlayer* player = engine().musicPlayer()) player->setMasterVolume(volume);
    }

    PropertyHandle volume_ = handle("volume");
};

}  // namespace kelmar
