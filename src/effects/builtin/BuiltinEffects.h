#pragma once
// The engine's general-purpose effects, registered in their fixed order.

namespace kelmar {

class Engine;

// Registers every built-in effect type that exists, in the built-in order
// (clearscreen, fadescreen, image, imagedistort, volume, playscene,
// terrainfx, textwriter).
void registerBuiltinEffects(Engine& engine);

}  // namespace kelmar
