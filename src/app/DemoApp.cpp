#include "app/DemoApp.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/ExecutablePath.h"
#include "effects/AllEffects.h"
#include "app/Screenshot.h"
#include "app/SoundtrackLoader.h"
#include "app/WindowTitle.h"
#include "app/setup/Cp437.h"
#include "app/setup/SetupDialog.h"
#include "base/PrintableName.h"
#include "effects/builtin/volume/VolumeEffect.h"
#include "gfx/DisplayEnumeration.h"
#include "gfx/TextureManager.h"
#include "timeline/ScriptLoader.h"
#include "platform/window/Messages.h"
#include "platform/window/Window.h"

namespace kelmar {

namespace {

// Steps of the last frame that a seek covers.
constexpr float kSeekSteps = 50.0f;
constexpr float kWheelSteps = 250.0f;
// Where the loading bar starts and how long it grows, on the virtual screen.
constexpr float kBarLeft = 62.0f;
constexpr float kBarWidth = 512.0f;
// The loading screen is redrawn no more often than this.
constexpr std::chrono::steady_clock::duration kLoadingFrameInterval =
    std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / 30.0));

// "kelmar.nfo" from the working folder, else from beside the program (where
// the build puts the built-in production's), else from where it is installed.
std::string readInfoText() {
    const std::filesystem::path folder = executablePath().parent_path();
    for (const std::filesystem::path& file :
         {std::filesystem::path("kelmar.nfo"), folder / "kelmar.nfo", folder / "../share/kelmar/kelmar.nfo"}) {
        std::ifstream in(file, std::ios::binary);
        if (in) return cp437ToUtf8(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    return {};
}

// Whether some layer of the loaded script holds an instance of `effect`.
bool placesEffect(const Engine& engine, std::string_view effect) {
    const EffectType* type = engine.findEffect(effect);
    for (std::size_t i = 0; type && i < engine.layerCount(); ++i) {
        const Layer& layer = *engine.layerAt(i);
        for (std::size_t k = 0; k < layer.instanceCount(); ++k)
            if (&layer.instanceAt(k)->effectType() == type) return true;
    }
    return false;
}

}  // namespace

DemoApp::DemoApp(Settings settings) : settings_(std::move(settings)) {
    assets().media().setMediaFolder(settings_.mediaDir);
}

bool DemoApp::showSetup() {
    SetupDialogContent content;
    content.infoText = readInfoText();
    if (!settings_.archiveFile.empty())
        assets().media().openArchive(settings_.archiveFile.c_str(), settings_.archivePassword.c_str(),
                                     settings_.archiveOffset);
    DisplayEnumeration displays;
    if (displays.enumerate())
        for (const std::string& entry : displays.entryTexts()) content.displays.push_back(entry);
    if (const auto drivers = MusicPlayer().listDrivers())
        for (const DriverEntry& driver : *drivers) content.soundDrivers.push_back(driver.name);
    return runSetupDialog(settings_, content) != SetupResult::Exit;
}

bool DemoApp::initEngine(const Settings* settings) {
    if (!Engine::initEngine(settings)) return false;
    registerAllEffects(*this);
    return true;
}

bool DemoApp::readScript() {
    // Every media file comes from the archive: without it nothing can load,
    // so fail before any window opens.
    if (!settings_.archiveFile.empty() &&
        !assets().media().openArchive(settings_.archiveFile.c_str(), settings_.archivePassword.c_str(),
                                      settings_.archiveOffset))
        return false;
    MediaBytes text = assets().media().read(settings_.scriptFile);
    if (!text) {
        std::fprintf(stderr, "%s: cannot open the demo script: %s\n", printableName(settings_.scriptFile).c_str(),
                     text.problem.c_str());
        return false;
    }
    ScriptLoader::ShowHeader header{showLength(), {}};
    if (!ScriptLoader::readShowHeader(settings_.scriptFile, text.data, header)) return false;
    setShowLength(header.length);
    settings_.title = windowTitle(header.title, settings_.mediaDir, settings_.title);
    scriptText_ = std::move(text.data);
    return true;
}

bool DemoApp::initDemo() {
    // Each step that fails has said why in one line (the archive, the
    // script, the display, the script's media).
    if (!scriptText_ && !readScript()) return false;
    // The soundtrack is left to the loader below, so the loading screen
    // does not wait for it.
    Settings engineSettings = settings_;
    engineSettings.musicFile.clear();
    if (!initEngine(&engineSettings)) return false;
    // Productions made for this player may leave the picture out; the bar
    // then shows on black (the loader has said the picture is missing).
    loadingPicture_ = assets().textures()->loadTexture("media/loading.jpg");
    drawLoadingScreen(kBarLeft);
    SoundtrackLoader soundtrack;
    soundtrack.start(*this, musicPlayer(), settings_.musicFile);
    if (!loadScript(settings_.scriptFile, *scriptText_)) return false;
    if (Ref<MusicTrack> track = soundtrack.finish()) setSoundtrack(Ref<MusicPlayer>(musicPlayer()), std::move(track));
    // Made now rather than by the first effect that wants them, so a device
    // that cannot make them stops the show before it starts.
    return offscreenTargets() != nullptr;
}

void DemoApp::setSoundtrack(Ref<MusicPlayer> player, Ref<MusicTrack> track) {
    setMusic(std::move(player), std::move(track));
    if (musicTrack() && musicTrack()->loaded() && !placesEffect(*this, VolumeEffect::kName))
        std::fprintf(stderr, "%s: no volume effect in the script: the music stays silent\n",
                     printableName(settings_.scriptFile).c_str());
}

void DemoApp::onLoadProgress(int total, int index) {
    if (total <= 0) return;
    const auto now = std::chrono::steady_clock::now();
    const bool last = index + 1 >= total;
    if (!last && lastLoadingFrame_ && now - *lastLoadingFrame_ < kLoadingFrameInterval) return;
    lastLoadingFrame_ = now;
    drawLoadingScreen(kBarLeft + (kBarWidth / static_cast<float>(total)) * static_cast<float>(index + 1));
}

void DemoApp::drawLoadingScreen(float barRight) {
    clear(ColorF{0.0f, 0.0f, 0.0f, 1.0f}, 1.0f, 0, 1);
    if (loadingPicture_) drawQuad(loadingPicture_.get(), {});
    if (barRight > kBarLeft)
        drawQuad(nullptr, {.destination = {kBarLeft, 223, barRight, 230},
                           .color = ColorF::fromRgba(0.25f, 0.25f, 0.25f, 1.0f),
                           .blend = QuadBlend::Add});
    present();
}

void DemoApp::run() {
    startPlayback();
    if (settings_.startTime != 0.0f) setClock(settings_.startTime);
    const std::optional<PlaybackRange>& loop = settings_.loop;
    const float end = loop ? std::min(loop->to, showLength()) : showLength();
    while (!quitRequested()) {
        frame();
        present();
        if (clockValue() < end) continue;
        if (!loop) {
            requestQuit();
        } else if (playing()) {
            // Back to the range's start as a seek goes there, so every pass
            // shows what the first one showed.
            setClock(loop->from);
        }
    }
}

void DemoApp::togglePause() {
    if (!timer()) return;
    if (timer()->running())
        pausePlayback();
    else
        resumePlayback();
}

std::string DemoApp::nextScreenshotName() {
    return "screen0" + std::to_string(screenshotCounter_++) + ".jpg";
}

bool DemoApp::saveScreenshot(const std::string& fileName) {
    return device() && writeScreenshot(*device(), fileName);
}

std::intptr_t DemoApp::onMessage(platform::Window& window, std::uint32_t message, std::uintptr_t wparam,
                                 std::intptr_t lparam) {
    namespace msg = platform::msg;
    namespace vk = platform::vk;
    static_cast<void>(lparam);
    // A held button seeks once for every message that arrives.
    if (leftButtonHeld_ && timer()) seekBy(frameStep() * -kSeekSteps);
    if (rightButtonHeld_ && timer()) seekBy(frameStep() * kSeekSteps);

    switch (message) {
        case msg::Close:
            requestQuit();
            return 0;
        case msg::SetCursor:
            window.setCursorVisible(false);
            return 1;
        case msg::KeyDown:
            switch (wparam) {
                case vk::F1:
                    if (timer()) seekBy(frameStep() * -kSeekSteps);
                    return 1;
                case vk::F2:
                    if (timer()) seekBy(frameStep() * kSeekSteps);
                    return 1;
                case vk::F3:
                    togglePause();
                    return 1;
                case vk::F4:
                    saveScreenshot(nextScreenshotName());
                    return 1;
                default:
                    requestQuit();
                    return 1;
            }
        case msg::LButtonDown:
            leftButtonHeld_ = true;
            return 0;
        case msg::LButtonUp:
            leftButtonHeld_ = false;
            return 0;
        case msg::RButtonDown:
            rightButtonHeld_ = true;
            return 0;
        case msg::RButtonUp:
            rightButtonHeld_ = false;
            return 0;
        case msg::MButtonDown:
            togglePause();
            return 0;
        case msg::MouseWheel:
            // Exactly one notch with no modifier or button down.
            if (wparam == platform::wheelParam(platform::kWheelDelta, 0))
                seekBy(frameStep() * kWheelSteps);
            else if (wparam == platform::wheelParam(-platform::kWheelDelta, 0))
                seekBy(frameStep() * -kWheelSteps);
            return 0;
        default:
            return 0;
    }
}

}  // namespace kelmar
