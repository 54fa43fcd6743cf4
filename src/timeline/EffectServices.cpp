/*
 * Forwards each service call to the engine this face was built over, so effects reach these parts
 * without seeing the engine itself.
 */
#include "timeline/EffectServices.h"

#include "timeline/Engine.h"

namespace kelmar {

Graphics& EffectServices::graphics() const { return engine_.graphics(); }
Random& EffectServices::random() const { return engine_.random(); }
AssetCache& EffectServices::assets() const { return engine_.assets(); }
// Passed through unchanged, so this is null whenever the engine has no music player.
MusicPlayer* EffectServices::musicPlayer() const { return engine_.musicPlayer(); }

}  // namespace kelmar
