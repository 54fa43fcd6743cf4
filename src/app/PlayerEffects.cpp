/*
 * Registers the built-ins before the production's effects, so the built-ins come first in
 * registration order.
 */
#include "app/PlayerEffects.h"

#include "effects/builtin/BuiltinEffects.h"
#include "effects/production/ProductionEffects.h"

namespace kelmar {

void registerPlayerEffects(Engine& engine) {
    registerBuiltinEffects(engine);
    registerProductionEffects(engine);
}

}  // namespace kelmar
