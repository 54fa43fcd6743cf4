#pragma once
// Every effect a script can place: the built-ins, then the production's own,
// in that order (a name both had would find the built-in). The one
// registration the player, its effect listing and the inspector share, so
// they never disagree about what a script can name.

namespace kelmar {

class Engine;

void registerAllEffects(Engine& engine);

}  // namespace kelmar
