#pragma once
// The setup dialog: display entry, full screen, anti-aliasing, sound driver
// or no sound, above the production's info text.

#include <functional>
#include <string>
#include <vector>

#include "timeline/Settings.h"

namespace kelmar {

// What the viewer left in the dialog's controls when choosing Run.
struct SetupChoices {
    int displaySelection = -1;  // -1: nothing selected
    bool autodetectDisplay = true;
    bool fullscreen = false;
    int soundSelection = -1;
    bool autodetectSound = true;
    bool noSound = false;
    int multisample = 0;  // samples per pixel; 0 what the driver does well
};

// Autodetect overrides a list's selection; No Sound overrides both.
void applySetupChoices(const SetupChoices& choices, Settings& settings);

enum class SetupResult { Run, Exit, Unavailable };

struct SetupDialogContent {
    std::vector<std::string> displays;  // one entry per display and device type
    std::vector<std::string> soundDrivers;
    std::string infoText;  // UTF-8
};

class SetupDialogDriver;

// Shows the dialog modally and, on Run, writes the choices into `settings`.
// Unavailable when no display server can show it. `whenShown`, for tests,
// runs once the dialog is on screen and may operate its controls.
SetupResult runSetupDialog(Settings& settings, const SetupDialogContent& content,
                           const std::function<void(SetupDialogDriver&)>& whenShown = {});

// Operates the shown dialog's controls as a viewer would.
class SetupDialogDriver {
public:
    virtual ~SetupDialogDriver() = default;
    virtual void selectDisplay(int index) = 0;
    virtual void selectSoundDriver(int index) = 0;
    virtual void setDisplayAutodetect(bool on) = 0;
    virtual void setFullscreen(bool on) = 0;
    virtual void setSoundAutodetect(bool on) = 0;
    virtual void setNoSound(bool on) = 0;
    // 0 (automatic), 1 (off), 2, 4 or 8 samples per pixel.
    virtual void selectMultisample(int samples) = 0;
    virtual int displayCount() const = 0;
    virtual std::string infoText() const = 0;
    virtual void clickRun() = 0;
    virtual void clickExit() = 0;
    virtual void pressEscape() = 0;
    virtual void closeWindow() = 0;
};

}  // namespace kelmar
