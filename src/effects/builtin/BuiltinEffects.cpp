/*
 * Hands each built-in effect class to addEffect on the given engine, one call per type.
 */
#include "effects/builtin/BuiltinEffects.h"

#include "effects/builtin/clearscreen/ClearScreen.h"
#include "effects/builtin/fadescreen/FadeScreen.h"
#include "effects/builtin/image/ImageEffect.h"
#include "effects/builtin/imagedistort/ImageDistort.h"
#include "effects/builtin/playscene/PlayScene.h"
#include "effects/builtin/terrainfx/TerrainFx.h"
#include "effects/builtin/textwriter/TextWriter.h"
#include "effects/builtin/volume/VolumeEffect.h"

namespace kelmar {

// The order of these calls is the built-in order, so moving a line changes where that effect
// stands among the built-ins.
void registerBuiltinEffects(Engine& engine) {
    addEffect<ClearScreen>(engine);
    addEffect<FadeScreen>(engine);
    addEffect<ImageEffect>(engine);
    addEffect<ImageDistort>(engine);
    addEffect<VolumeEffect>(engine);
    addEffect<PlayScene>(engine);
    addEffect<TerrainFx>(engine);
    addEffect<TextWriter>(engine);
}

}  // namespace kelmar
