/*
 * Registers every production effect type with the engine through the kit's addEffect template, one
 * call per type. The function only registers and builds nothing itself; each effect's own load
 * runs later. A new production effect needs its header included above and one addEffect line here.
 */
#include "effects/production/ProductionEffects.h"

#include "effects/kit/Effect.h"
#include "effects/production/arena/Arena.h"
#include "effects/production/blobb/Blobb.h"
#include "effects/production/electricbolt/ElectricBolt.h"
#include "effects/production/explode/Explode.h"
#include "effects/production/fireball/Fireball.h"
#include "effects/production/forest/Forest.h"
#include "effects/production/groundscene/GroundScene.h"
#include "effects/production/imagefx/ImageFx.h"
#include "effects/production/intrologo/IntroLogo.h"
#include "effects/production/lightray/LightRay.h"
#include "effects/production/metaball/Metaball.h"
#include "effects/production/radial/Radial.h"
#include "effects/production/radialscene/RadialScene.h"
#include "effects/production/sparks/Sparks.h"
#include "effects/production/sphere/Sphere.h"
#include "effects/production/sphere2/Sphere2.h"
#include "effects/production/viewport/Viewport.h"
#include "effects/production/wobbler/Wobbler.h"

namespace kelmar {

// In the order the production's types have always been registered in:
// sphere, forest, viewport, explode, lightray, sparks, metaball, arena,
// radial, radialscene, sphere2, blobb, groundscene, wobbler, intrologo,
// imagefx, fireball, electricbolt.
void registerProductionEffects(Engine& engine) {
    // The calls run top to bottom, so their order is the order in which the engine receives the
    // types. Reordering the lines changes that order.
    addEffect<Sphere>(engine);
    addEffect<Forest>(engine);
    addEffect<Viewport>(engine);
    addEffect<Explode>(engine);
    addEffect<LightRay>(engine);
    addEffect<Sparks>(engine);
    addEffect<Metaball>(engine);
    addEffect<Arena>(engine);
    addEffect<Radial>(engine);
    addEffect<RadialScene>(engine);
    addEffect<Sphere2>(engine);
    addEffect<Blobb>(engine);
    addEffect<GroundScene>(engine);
    addEffect<Wobbler>(engine);
    addEffect<IntroLogo>(engine);
    addEffect<ImageFx>(engine);
    addEffect<Fireball>(engine);
    addEffect<ElectricBolt>(engine);
}

}  // namespace kelmar
