#pragma once
// The production: the engine with the production's settings, its effects,
// its loading screen and its controls.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "base/RefObject.h"
#include "timeline/Engine.h"
#include "timeline/Settings.h"

namespace kelmar {

class DemoApp : public Engine {
public:
    explicit DemoApp(Settings settings);

    Settings& settings() { return settings_; }

    // The setup dialog; true to go on (Run, or no display to show it on).
    bool showSetup();
    // Opens the archive and reads the script, which sets the show's length,
    // before any window opens. False with one line on standard error.
    bool readScript();
    // Opens the engine, registers the effects, loads the loading picture and
    // the script (read first when readScript has not run) with its media, and
    // makes the off-screen targets. False with one line on standard error on
    // any failure; without a loading picture the bar is drawn on black.
    bool initDemo();
    // Plays until the show's end or a quit request; with a loop in the
    // settings, the range over and over until a quit request.
    void run();
    // The music the show plays (the script's volume effects set its
    // loudness). Sound starts silent and only a volume effect raises it, so
    // music under a script that places none says so in one line.
    void setSoundtrack(Ref<MusicPlayer> player, Ref<MusicTrack> track);

    bool initEngine(const Settings* settings) override;
    std::intptr_t onMessage(platform::Window& window, std::uint32_t message, std::uintptr_t wparam,
                            std::intptr_t lparam) override;
    // Redraws the loading screen at most every 1/30 s, and for the last
    // instance: a script of many quick loads spends its time loading, not
    // presenting frames nobody can see.
    void onLoadProgress(int total, int index) override;
    // The loading picture with the progress bar reaching x = barRight on the
    // virtual screen (62: none yet), shown at once.
    virtual void drawLoadingScreen(float barRight);

    // Writes the picture on screen as a JPEG file.
    bool saveScreenshot(const std::string& fileName);
    // The name of the next screenshot: "screen0%d.jpg" with a running count.
    std::string nextScreenshotName();

private:
    void togglePause();

    Settings settings_;
    std::optional<std::vector<unsigned char>> scriptText_;
    Ref<gpu::Texture> loadingPicture_;
    std::optional<std::chrono::steady_clock::time_point> lastLoadingFrame_;
    int screenshotCounter_ = 0;
    bool leftButtonHeld_ = false;
    bool rightButtonHeld_ = false;
};

}  // namespace kelmar
