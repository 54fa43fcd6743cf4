#include "app/Player.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/Capture.h"
#include "app/CommandLine.h"
#include "app/DemoApp.h"
#include "app/EffectListing.h"
#include "app/ExecutablePath.h"
#include "effects/AllEffects.h"
#include "app/ProductionSettings.h"
#include "app/Timedemo.h"
#include "KelmarVersion.h"
#include "timeline/Engine.h"

namespace kelmar {

namespace {

namespace fs = std::filesystem;

// The original release's data file and where its archive starts.
constexpr const char* kOriginalContainer = "kelmar.exe";
constexpr std::uint32_t kOriginalOffset = 296448;

// Folds the command line and the environment into the production's settings.
void applyCommandLine(const CommandLine& cl, Settings& s) {
    if (cl.fullscreen) s.fullscreen = *cl.fullscreen;
    if (cl.noSound) s.soundDriver = -1;
    if (cl.status) s.overlayFont = "monospace";
    if (cl.script) s.scriptFile = *cl.script;
    if (cl.music) s.musicFile = *cl.music;
    if (cl.start) s.startTime = *cl.start;
    if (cl.loop) {
        s.loop = cl.loop;
        s.startTime = cl.loop->from;
    }
    if (cl.multisample) s.multisample = *cl.multisample;
    if (cl.supersample) s.supersample = *cl.supersample;
    if (const char* password = std::getenv("KELMAR_PASSWORD")) s.archivePassword = password;
    if (cl.password) s.archivePassword = *cl.password;

    if (cl.mediaDir) {
        s.mediaDir = *cl.mediaDir;
        s.archiveFile.clear();
    } else if (cl.data) {
        s.archiveFile = *cl.data;
        s.archiveOffset = cl.offset.value_or(0);
    } else if (fs::is_regular_file(kOriginalContainer)) {
        s.archiveFile = kOriginalContainer;
        s.archiveOffset = cl.offset.value_or(kOriginalOffset);
    } else {
        // The archive the build appended to this very program.
        s.archiveFile = executablePath().string();
        s.archiveOffset = cl.offset.value_or(0);
    }
}

}  // namespace

int runPlayer(const std::vector<std::string>& args) {
    CommandLine cl;
    std::string error;
    if (!parseCommandLine(args, cl, error)) {
        std::fprintf(stderr, "kelmar: %s\n", error.c_str());
        return 1;
    }
    if (cl.help) {
        std::fputs(usageText(), stdout);
        return 0;
    }
    if (cl.version) {
        std::printf("kelmar %s\n", kVersion);
        return 0;
    }
    if (cl.listEffects) {
        // The registry alone: no display, archive or sound is opened.
        Engine engine;
        registerAllEffects(engine);
        std::fputs(effectListing(engine).c_str(), stdout);
        return 0;
    }

    Settings settings = productionSettings();
    applyCommandLine(cl, settings);
    const bool headless = cl.capture || cl.timedemo;
    if (headless) setenv("SDL_VIDEODRIVER", "offscreen", 1);

    // Held by reference like every engine object; it lives to the end.
    auto app = makeRef<DemoApp>(settings);
    if (cl.showSetup && !headless && !app->showSetup()) return 1;
    // A starting point past the end would play or capture nothing: refuse it
    // before a window opens or a frame is written.
    if (!app->readScript()) return 1;
    const float begin = cl.capture    ? cl.capture->span.from
                        : cl.timedemo ? cl.timedemo->from
                        : cl.loop     ? cl.loop->from
                                      : cl.start.value_or(0.0f);
    if (begin >= app->showLength()) {
        const char* option = cl.loop ? "--loop" : cl.start ? "--start" : "--from";
        std::fprintf(stderr, "kelmar: %s %s is beyond the show's end (%s s)\n", option, secondsText(begin).c_str(),
                     secondsText(app->showLength()).c_str());
        return 1;
    }
    if (cl.capture) return runCapture(*app, *cl.capture);
    if (cl.timedemo) return runTimedemo(*app, *cl.timedemo);
    if (!app->initDemo()) return 1;
    app->run();
    return 0;
}

}  // namespace kelmar
