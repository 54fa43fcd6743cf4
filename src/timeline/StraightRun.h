#pragma once
// Reaching a moment of the show some other way than by playing up to it
// (a later start, a seek, a capture from the middle) must show what playing
// up to it shows. Some of what a frame draws lasts beyond it: a view offset
// that stays after its item ends, the music's volume, an animation that only
// moves while it is drawn, marks left in the stencil buffer. This replays a
// straight run's frames up to the moment without drawing them, so each
// effect can bring that state to where the run would have left it.

namespace kelmar {

class Engine;

// The frame rate a replay assumes when the player has no step yet.
inline constexpr double kSettleFramesPerSecond = 60.0;

// Rewinds every instance's lasting state, then settles it for each frame a
// straight run from 0 at `framesPerSecond` draws before `clock` (frame j at
// j / framesPerSecond, each given 1 / framesPerSecond as its step), in the
// order the run draws them.
void settleStraightRun(Engine& engine, float clock, double framesPerSecond);

}  // namespace kelmar
