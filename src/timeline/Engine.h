#pragma once
// The engine object: on top of the graphics object it holds the assets
// (the media door and what has been loaded through it), the timer, the
// music, the effect registry and the layered timeline, and runs playback
// (the demo clock, seeking, pausing). The application object grows from it.

#include <string>
#include <string_view>
#include <vector>

#include "base/Random.h"
#include "base/RefObject.h"
#include "gfx/Graphics.h"
#include "io/HiResTimer.h"
#include "sound/MusicPlayer.h"
#include "sound/MusicTrack.h"
#include "timeline/DrawObserver.h"
#include "timeline/EffectType.h"
#include "timeline/Layer.h"
#include "timeline/Settings.h"
#include "scene/AssetCache.h"

namespace kelmar {

class TextOverlay;

class Engine : public Graphics {
public:
    Engine();
    ~Engine() override;

    // Opens the archive, the display, the sound, the overlay and the timer
    // from `settings` (none: a 640x480 window and nothing else). False when
    // the display cannot be opened.
    virtual bool initEngine(const Settings* settings);

    HiResTimer* timer() const { return timer_.get(); }
    MusicPlayer* musicPlayer() const { return musicPlayer_.get(); }
    MusicTrack* musicTrack() const { return musicTrack_.get(); }
    TextOverlay* overlay() const { return overlay_.get(); }

    // Replace the parts initEngine makes: a fixed-step clock for capture and
    // tests, an offline player, or none.
    void setTimer(Ref<HiResTimer> timer) { timer_ = std::move(timer); }
    void setMusic(Ref<MusicPlayer> player, Ref<MusicTrack> track);

    // -- media --
    // The media door and everything loaded through it (pictures, scenes,
    // models), shared by every effect.
    AssetCache& assets() const { return *assets_; }
    // Reads media through `media` from now on (tests and tools stand in for
    // the door), with empty caches.
    void setMediaSource(Ref<MediaSource> media);

    // The random sequence every effect draws from, started once per engine.
    Random& random() { return random_; }

    // -- effect registry, in registration order --
    void registerEffect(Ref<EffectType> type);
    // The first registered type whose name equals `name` ignoring ASCII case.
    EffectType* findEffect(std::string_view name) const;
    std::size_t effectTypeCount() const { return effectTypes_.size(); }
    EffectType* effectTypeAt(std::size_t index) const { return effectTypes_[index].get(); }

    // -- the timeline, in script order --
    void addLayer(Ref<Layer> layer);
    std::size_t layerCount() const { return layers_.size(); }
    Layer* layerAt(std::size_t index) const { return layers_[index].get(); }
    // Draws every layer active at the demo clock, in order.
    void renderLayers();
    // Told around every instance renderLayers draws; none by default.
    void setDrawObserver(DrawObserver* observer) { drawObserver_ = observer; }

    // Loads a demo script (a media name) into the timeline and lets every
    // instance load its media. False when it cannot be opened or read.
    bool loadScript(const std::string& path);
    // The same for a script whose text was read ahead (with its show length,
    // by ScriptLoader::readShowHeader).
    bool loadScript(const std::string& path, const std::vector<unsigned char>& text);
    // Called before each layer of a script file is read.
    virtual void onLayerLoad(int /*layerCount*/, int /*layerIndex*/) {}
    // Called after each instance's load in the post-load pass.
    virtual void onLoadProgress(int /*total*/, int /*index*/) {}

    // -- playback --
    // Music to 0 and playing, clock 0, timer started.
    void startPlayback();
    // One frame: the timeline drawn at the clock, then the clock advanced by
    // the timer's step; the run loop ends the show.
    void frame();
    float clockValue() const { return clock_; }
    // The latest timer step: the frame delta effects are given.
    float frameStep() const;
    // Moves the clock (and the music) by `seconds`, running or paused (never
    // before 0). Every effect's lasting state is settled to where a straight
    // run leaves it, and a paused picture is drawn again at the new time.
    void seekBy(float seconds);
    void setClock(float seconds);
    void pausePlayback();
    void resumePlayback();
    bool playing() const { return timer_ && timer_->running(); }

    // Sets the clock without touching timer or music (capture, tests).
    void setClockValue(float seconds) { clock_ = seconds; }
    // The step handed to effects when no timer runs (capture, tests).
    void setFrameDelta(float seconds) { frameDelta_ = seconds; }

    bool quitRequested() const { return quitRequested_; }
    void requestQuit() { quitRequested_ = true; }

    // The show ends when the clock reaches this (253 s unless the script's
    // "demo" element gives a length).
    float showLength() const { return showLength_; }
    void setShowLength(float seconds) { showLength_ = seconds; }

    // The frame rate last measured on the demo clock.
    float measuredFrameRate() const { return frameRate_; }

private:
    Ref<AssetCache> assets_;
    Ref<HiResTimer> timer_;
    Ref<MusicPlayer> musicPlayer_;
    Ref<MusicTrack> musicTrack_;
    Ref<TextOverlay> overlay_;

    Random random_;
    std::vector<Ref<EffectType>> effectTypes_;
    std::vector<Ref<Layer>> layers_;
    DrawObserver* drawObserver_ = nullptr;

    float clock_ = 0.0f;
    float frameDelta_ = 0.0f;
    float showLength_ = 253.0f;
    bool quitRequested_ = false;
    bool restartRequest_ = true;
    bool redrawPaused_ = false;
    int framesSinceMeasure_ = 0;
    float clockAtMeasure_ = 0.0f;
    float frameRate_ = 0.0f;
};

}  // namespace kelmar
