#include "effects/builtin/BuiltinEffects.h"

#include "effects/builtin/clearscreen/ClearScreen.h"
#include "effects/builtin/fadescreen/FadeScreen.h"
#include "effects/builtin/image/ImageEffect.h"
#include "effects/builtin/playscene/PlayScene.h"
#include "effects/builtin/volume/VolumeEffect.h"
#include "timeline/Engine.h"

namespace kelmar {

void registerBuiltinEffects(Engine& engine) {
    engine.registerEffect(createClearScreenType(engine));
    engine.registerEffect(createFadeScreenType(engine));
    engine.registerEffect(createImageType(engine));
    engine.registerEffect(makeRef<VolumeEffect>(engine));
    engine.registerEffect(makeRef<PlaySceneEffect>(engine));
}

}  // namespace kelmar
