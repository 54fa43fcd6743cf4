// Start-up of the built-in production as the player goes through it, timed
// from this process's launch: the first loading screen shown, loading done,
// and the first frame of the show shown, each with the processor time used
// by then. Prints one line of JSON.
//
// Usage: bench_app_startup PROGRAM_WITH_ARCHIVE (the player: its appended
// archive holds the built-in production). Sound goes to SDL's output (set
// SDL_AUDIODRIVER=dummy on a machine without one); the window to the display
// server, or off screen without one.

#include <time.h>

#include <cstdio>

#include "app/DemoApp.h"
#include "app/LaunchClock.h"
#include "app/ProductionSettings.h"

namespace {

using namespace kelmar;

// Processor time this process has used so far: on a machine busy with other
// work, a fairer figure than the wall clock.
double processorSeconds() {
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) * 1e-9;
}

// A moment of start-up: wall seconds since launch and processor seconds used.
struct Moment {
    double seconds = -1.0, processor = -1.0;
    static Moment now() { return {secondsSinceLaunch(), processorSeconds()}; }
};

class TimedApp : public DemoApp {
public:
    using DemoApp::DemoApp;
    void drawLoadingScreen(float barRight) override {
        DemoApp::drawLoadingScreen(barRight);
        if (firstLoadingScreen.seconds < 0.0) firstLoadingScreen = Moment::now();
    }
    Moment firstLoadingScreen;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: bench_app_startup PROGRAM_WITH_ARCHIVE\n", stderr);
        return 1;
    }
    Settings settings = productionSettings();
    settings.fullscreen = false;
    settings.archiveFile = argv[1];
    auto app = makeRef<TimedApp>(settings);
    if (!app->readScript() || !app->initDemo()) return 1;
    const Moment loaded = Moment::now();
    app->startPlayback();
    app->frame();
    app->present();
    app->device()->finish();
    const Moment firstFrame = Moment::now();
    const auto print = [](const char* name, const Moment& m, const char* after) {
        std::printf("\"%s\":{\"seconds\":%.3f,\"processorSeconds\":%.3f}%s", name, m.seconds, m.processor, after);
    };
    std::printf("{");
    print("loadingScreen", app->firstLoadingScreen, ",");
    print("loaded", loaded, ",");
    print("firstFrame", firstFrame, "}\n");
    return 0;
}
