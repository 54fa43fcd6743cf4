/*
 * Gives each instance a float volume property and, on each render where a context, an instance and
 * a music player are all present, sets the master volume from that property's first component.
 */
#include "effects/builtin/volume/VolumeEffect.h"

#include "sound/MusicPlayer.h"
#include "timeline/EffectInstance.h"
#include "timeline/Engine.h"

namespace kelmar {

Ref<EffectInstance> VolumeEffect::createInstance() {
    auto instance = makeRef<EffectInstance>(*this);
    instance->properties().declare("volume", PROP_FLOAT, 1, "0");
    return instance;
}

void VolumeEffect::render(const FrameContext* context, EffectInstance* instance) {
    MusicPlayer* player = engine().musicPlayer();
    if (!context || !instance || !player) return;
    if (Property* volume = instance->properties().find("volume"))
        player->setMasterVolume(volume->getFloat(0));  // out-of-range values: the player's business
}

}  // namespace kelmar
