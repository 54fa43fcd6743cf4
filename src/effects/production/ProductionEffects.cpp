#include "effects/production/ProductionEffects.h"

#include "effects/kit/Effect.h"
#include "effects/production/electricbolt/ElectricBolt.h"
#include "effects/production/explode/Explode.h"
#include "effects/production/imagefx/ImageFx.h"
#include "effects/production/lightray/LightRay.h"

namespace kelmar {

// In the order the production's types have always been registered in:
// sphere, forest, viewport, explode, lightray, sparks, metaball, arena,
// radial, radialscene, sphere2, blobb, groundscene, wobbler, intrologo,
// imagefx, fireball, electricbolt.
void registerProductionEffects(Engine& engine) {
    addEffect<Explode>(engine);
    addEffect<LightRay>(engine);
    addEffect<ImageFx>(engine);
    addEffect<ElectricBolt>(engine);
}

}  // namespace kelmar
