#include "timeline/EffectServices.h"

#include "timeline/Engine.h"

namespace kelmar {

Graphics& EffectServices::graphics() const { return engine_.graphics(); }
Random& EffectServices::random() const { return engine_.random(); }
TextureManager* EffectServices::textureManager() const { return engine_.textureManager(); }
FileSystem* EffectServices::fileSystem() const { return engine_.fileSystem(); }
MediaReader EffectServices::mediaReader() const { return engine_.mediaReader(); }
MusicPlayer* EffectServices::musicPlayer() const { return engine_.musicPlayer(); }

}  // namespace kelmar
