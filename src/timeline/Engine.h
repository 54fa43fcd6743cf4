#pragma once
// The engine object: the effect registry, the layered timeline and the demo
// clock, and the services effects reach through it. The application object
// grows from it.

#include <string>
#include <string_view>
#include <vector>

#include "base/RefObject.h"
#include "timeline/EffectType.h"
#include "timeline/Layer.h"

namespace kelmar {

class MusicPlayer;

class Engine {
public:
    Engine() = default;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    virtual ~Engine() = default;

    // Effect registry, in registration order.
    void registerEffect(Ref<EffectType> type);
    // The first registered type whose name equals `name` ignoring ASCII case.
    EffectType* findEffect(std::string_view name) const;
    std::size_t effectTypeCount() const { return effectTypes_.size(); }
    EffectType* effectTypeAt(std::size_t index) const { return effectTypes_[index].get(); }

    // The timeline, in script order.
    void addLayer(Ref<Layer> layer);
    std::size_t layerCount() const { return layers_.size(); }
    Layer* layerAt(std::size_t index) const { return layers_[index].get(); }

    // Draws every layer active at the demo clock, in order.
    void renderLayers();

    // Loads a demo script (a media name) into the timeline and lets every
    // instance load its media. False when it cannot be opened or read.
    bool loadScript(const std::string& path);
    // Called before each layer of a script file is read.
    virtual void onLayerLoad(int /*layerCount*/, int /*layerIndex*/) {}
    // Called after each instance's load in the post-load pass.
    virtual void onLoadProgress(int /*total*/, int /*index*/) {}
    // Reads a whole media file; false when it cannot be opened.
    virtual bool readMediaFile(const std::string& name, std::vector<unsigned char>& bytes);

    // The demo clock in seconds, and the step of the latest frame.
    float clock() const { return clock_; }
    void setClock(float seconds) { clock_ = seconds; }
    float frameDelta() const { return frameDelta_; }
    void setFrameDelta(float seconds) { frameDelta_ = seconds; }

    // The soundtrack's player; none when sound is off.
    MusicPlayer* musicPlayer() const { return musicPlayer_; }
    void setMusicPlayer(MusicPlayer* player) { musicPlayer_ = player; }

private:
    std::vector<Ref<EffectType>> effectTypes_;
    std::vector<Ref<Layer>> layers_;
    float clock_ = 0.0f;
    float frameDelta_ = 0.0f;
    MusicPlayer* musicPlayer_ = nullptr;
};

}  // namespace kelmar
