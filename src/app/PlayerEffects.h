#pragma once
// The effects the player offers a script: the built-ins, then the
// production's own, in that order (a name both had would find the built-in).

namespace kelmar {

class Engine;

void registerPlayerEffects(Engine& engine);

}  // namespace kelmar
