#pragma once
// The effects written for the built-in show and its kind of production,
// registered after the built-in ones, one line each.

namespace kelmar {

class Engine;

void registerProductionEffects(Engine& engine);

}  // namespace kelmar
