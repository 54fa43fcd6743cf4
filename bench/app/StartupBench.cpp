// Start-up of the built-in production as the player goes through it, timed
// from the moment the program is started: the first loading screen shown,
// loading done, and the first frame of the show shown, each with the
// processor time used by then. Prints one line of JSON.
//
// Usage: bench_app_startup PROGRAM_WITH_ARCHIVE (the player: its appended
// archive holds the built-in production). Sound goes to SDL's output (set
// SDL_AUDIODRIVER=dummy on a machine without one); the window to the display
// server, or off screen without one.
//
// The kernel keeps a process's start in clock ticks (10 ms here), too coarse
// for these figures: the bench starts itself again in a child process and
// hands it the moment, read just before the program is loaded.

#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/DemoApp.h"
#include "app/ProductionSettings.h"

namespace {

using namespace kelmar;

double secondsOf(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// When the program was started, on the monotonic clock.
double launchedAt = 0.0;

// A moment of start-up: wall seconds since launch and processor seconds used
// (on a machine busy with other work, a fairer figure than the wall clock).
struct Moment {
    double seconds = -1.0, processor = -1.0;
    static Moment now() { return {secondsOf(CLOCK_MONOTONIC) - launchedAt, secondsOf(CLOCK_PROCESS_CPUTIME_ID)}; }
};

// Starts this program again as `self PROGRAM LAUNCH_MOMENT` and waits for it.
int relaunchTimed(const char* self, const char* program) {
    const pid_t child = fork();
    if (child < 0) {
        std::perror("bench_app_startup: fork");
        return 1;
    }
    if (child == 0) {
        const std::string moment = std::to_string(secondsOf(CLOCK_MONOTONIC));
        execl("/proc/self/exe", self, program, moment.c_str(), static_cast<char*>(nullptr));
        std::perror("bench_app_startup: exec");
        _exit(1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return 1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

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
    if (argc == 2) return relaunchTimed(argv[0], argv[1]);
    if (argc != 3) {
        std::fputs("usage: bench_app_startup PROGRAM_WITH_ARCHIVE\n", stderr);
        return 1;
    }
    launchedAt = std::strtod(argv[2], nullptr);
    Settings settings = productionSettings();
    settings.fullscreen = false;
    settings.archiveFile = argv[1];
    auto app = makeRef<TimedApp>(settings);
    if (!app->readScript() || !app->initDemo()) return 1;
    const Moment loaded = Moment::now();
    app->startPlayback();
    app->frame();
    app->graphics().present();
    app->graphics().device()->finish();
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
