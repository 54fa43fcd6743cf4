#pragma once
// The part of the engine an effect may use: the graphics it draws with, the
// assets it loads (the media door, pictures, scenes and models), the show's
// one random sequence and the music whose volume the script may set. The
// clock reaches effects as the FrameContext of every call. Effects see this
// face, never the engine, so playback, the timeline and the registry stay
// out of their reach.

namespace kelmar {

class AssetCache;
class Engine;
class Graphics;
class MusicPlayer;
class Random;

class EffectServices {
public:
    explicit EffectServices(Engine& engine) : engine_(engine) {}

    Graphics& graphics() const;
    Random& random() const;
    AssetCache& assets() const;
    // Null when the show plays without sound.
    MusicPlayer* musicPlayer() const;

private:
    // The engine owns the face and outlives every effect that holds it.
    Engine& engine_;
};

}  // namespace kelmar
