/*
 * Registers every effect type on one engine by calling both registration lists in turn.
 */
#include "effects/AllEffects.h"

#include "effects/builtin/BuiltinEffects.h"
#include "effects/production/ProductionEffects.h"

namespace kelmar {

void registerAllEffects(Engine& engine) {
    registerBuiltinEffects(engine);
    registerProductionEffects(engine);
}

}  // namespace kelmar
