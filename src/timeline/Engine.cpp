/*
 * Runs the engine's life. initEngine opens the display, the archive, the sound, the overlay, the
 * texture manager and the timer. loadScript reads a script into layers of instances of the
 * registered effect types, and frame draws the active layers and then advances the demo clock by
 * the timer's step. Starting, seeking, pausing and resuming move the clock, the music and the
 * timer together, and each of these calls returns at once while no timer exists.
 */
#include "timeline/Engine.h"

#include <algorithm>
#include <cmath>

#include "base/Text.h"
#include "gfx/ColorF.h"
#include "gfx/TextOverlay.h"
#include "gfx/TextureManager.h"
#include "timeline/ScriptLoader.h"
#include "timeline/StraightRun.h"

namespace kelmar {

// The assets start on a fresh media source with no texture manager; initEngine adds one once a
// display is open.
Engine::Engine() : assets_(makeRef<AssetCache>(makeRef<MediaSource>())) {}

Engine::~Engine() = default;

bool Engine::initEngine(const Settings* settings) {
    if (settings) {
        if (!settings->archiveFile.empty())
            assets_->media().openArchive(settings->archiveFile.c_str(), settings->archivePassword.c_str(),
                                     settings->archiveOffset);
        // Negative multisample counts become 0 and supersample counts below 1 become 1, so (-1, 0)
        // gives (0, 1).
        setAntiAliasing({static_cast<std::uint32_t>(std::max(settings->multisample, 0)),
                         static_cast<std::uint32_t>(std::max(settings->supersample, 1))});
        const bool opened = settings->offscreen
                                ? createOffscreenDisplay(settings->width, settings->height, settings->title.c_str())
                                : createDisplay(settings->displayEntry, settings->width, settings->height,
                                                settings->bitsPerPixel, settings->fullscreen, settings->title.c_str(),
                                                nullptr);
        if (!opened) return false;
        // A driver of -1 leaves the engine without a player or a track, so every music call below
        // is skipped.
        if (settings->soundDriver != -1) {
            musicPlayer_ = makeRef<MusicPlayer>();
            musicPlayer_->init(settings->soundDriver);
            musicPlayer_->setMasterVolume(0.0f);
            if (!settings->musicFile.empty())
                musicTrack_ = musicPlayer_->createTrack(assets_->media(), settings->musicFile);
        }
        if (!settings->overlayFont.empty()) {
            overlay_ = makeRef<TextOverlay>(this);
            overlay_->setFont(settings->overlayFont.c_str());
        }
    } else if (!createDisplay(-1, 640, 480, -1, false, "kelmar", nullptr)) {
        return false;
    }
    // Reached only after a display opened, since each failure returns first; the timer is made
    // last, so a failed init leaves timer_ null and the playback calls do nothing.
    assets_->setTextures(createTextureManager(&assets_->media()));
    timer_ = makeRef<HiResTimer>();
    timer_->init();
    return true;
}

void Engine::setMusic(Ref<MusicPlayer> player, Ref<MusicTrack> track) {
    musicPlayer_ = std::move(player);
    musicTrack_ = std::move(track);
}

void Engine::setMediaSource(Ref<MediaSource> media) {
    auto assets = makeRef<AssetCache>(media);
    // The new cache gets a texture manager only when the old one had one, that is once initEngine
    // has run; everything cached before goes with the old cache.
    if (assets_->textures()) assets->setTextures(createTextureManager(media));
    assets_ = std::move(assets);
}

void Engine::registerEffect(Ref<EffectType> type) {
    if (type) effectTypes_.push_back(std::move(type));
}

EffectType* Engine::findEffect(std::string_view name) const {
    // Searches in registration order, so a later type whose name differs only in case is never
    // found.
    for (const auto& type : effectTypes_)
        if (equalsIgnoreCase(type->name(), name)) return type.get();
    return nullptr;
}

void Engine::addLayer(Ref<Layer> layer) {
    if (layer) layers_.push_back(std::move(layer));
}

void Engine::renderLayers() {
    const float delta = frameStep();
    for (const auto& layer : layers_)
        if (layer->isActiveAt(clock_)) layer->renderActive(clock_, delta, drawObserver_);
}

bool Engine::loadScript(const std::string& path) {
    ScriptLoader loader(*this, assets_->media());
    return loader.load(path);
}

bool Engine::loadScript(const std::string& path, const std::vector<unsigned char>& text) {
    ScriptLoader loader(*this, assets_->media());
    return loader.load(path, text);
}

float Engine::frameStep() const {
    return timer_ ? static_cast<float>(timer_->step()) : frameDelta_;
}

void Engine::startPlayback() {
    if (!timer_) return;
    if (musicTrack_) {
        musicTrack_->setTime(0.0f);
        musicTrack_->play();
    }
    clock_ = 0.0f;
    timer_->start();
}

void Engine::frame() {
    // With no running timer, messages are still pumped and a pending seek redraws once at the
    // unmoved clock; clearing the flag keeps later paused frames from drawing.
    if (!playing()) {
        pumpMessages();
        if (redrawPaused_) renderLayers();
        redrawPaused_ = false;
        return;
    }
    // The music starts with the first frame, where the clock is: a start
    // or loop point set before it must not send the music back to 0.
    if (restartRequest_ && musicTrack_) {
        musicTrack_->setTime(clock_ * 1000.0f);
        musicTrack_->play();
    }

    renderLayers();

    // Drawing used the clock from before this step, so each frame shows the time it began at.
    timer_->update();
    clock_ += static_cast<float>(timer_->step());
    if (clock_ < 0.0f) clock_ = 0.0f;

    ++framesSinceMeasure_;
    // The rate is taken over at least one second of demo clock: 61 frames over 1.02 s gives about
    // 59.8.
    if (clock_ - clockAtMeasure_ >= 1.0f) {
        frameRate_ = static_cast<float>(framesSinceMeasure_) / (clock_ - clockAtMeasure_);
        clockAtMeasure_ = clock_;
        framesSinceMeasure_ = 0;
    }
    if (overlay_) {
        const ColorF white{1.0f, 1.0f, 1.0f, 1.0f};
        overlay_->print(0.01f, 0.01f, &white, "TIME: %f, FPS: %f, DELTA: %f", static_cast<double>(clock_),
                        static_cast<double>(frameRate_), timer_->step());
    }
    restartRequest_ = false;
}

void Engine::seekBy(float seconds) {
    setClock(clock_ + seconds);
}

void Engine::setClock(float seconds) {
    if (!timer_) return;
    // A negative target clamps to 0, so seekBy(-5) at 3 s lands at 0.
    clock_ = seconds < 0.0f ? 0.0f : seconds;
    if (musicTrack_) musicTrack_->setTime(clock_ * 1000.0f);
    settleStraightRun(*this, clock_, kSettleFramesPerSecond);
    // A paused picture shows the new moment at the next frame.
    redrawPaused_ = !playing();
}

void Engine::pausePlayback() {
    if (!timer_) return;
    if (musicTrack_) musicTrack_->pause();
    timer_->pause();
}

void Engine::resumePlayback() {
    if (!timer_) return;
    if (musicTrack_) musicTrack_->play();
    timer_->resume();
}

}  // namespace kelmar
