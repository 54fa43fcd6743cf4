#pragma once
// The part of the engine an effect may use: the graphics it draws with, the
// assets it loads (pictures through the texture manager, scenes and models
// through the file system and the media reader), the show's one random
// sequence and the music whose volume the script may set. The clock reaches
// effects as the FrameContext of every call. Effects see this face, never the
// engine, so playback, the timeline and the registry stay out of their reach.

#include "sound/MediaReader.h"

namespace kelmar {

class Engine;
class FileSystem;
class Graphics;
class MusicPlayer;
class Random;
class TextureManager;

class EffectServices {
public:
    explicit EffectServices(Engine& engine) : engine_(engine) {}

    Graphics& graphics() const;
    Random& random() const;
    // Null before the display is open.
    TextureManager* textureManager() const;
    FileSystem* fileSystem() const;
    MediaReader mediaReader() const;
    // Null when the show plays without sound.
    MusicPlayer* musicPlayer() const;

private:
    // The engine owns the face and outlives every effect that holds it.
    Engine& engine_;
};

}  // namespace kelmar
