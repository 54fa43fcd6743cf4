// The setup dialog: how the viewer's choices become settings, the info text,
// and the dialog itself on a virtual display.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "app/ProductionSettings.h"
#include "app/setup/Cp437.h"
#include "app/setup/SetupDialog.h"
#include "app/setup/SetupDialogModule.h"
#include "support/TestSupport.h"
#include "support/Xvfb.h"

namespace kelmar {
namespace {

TEST(SetupChoices, AutodetectOverridesTheListsAndNoSoundWins) {
    const struct {
        const char* what;
        SetupChoices choices;
        // The expected displayEntry and soundDriver: -1 stands for an autodetected display, an
        // empty list or no sound, as the cases below show case by case.
        int display;
        int sound;
    } cases[] = {
        {"as initialised", {0, true, true, 0, true, false}, -1, 0},
        {"third display chosen", {2, false, true, 0, true, false}, 2, 0},
        {"empty display list", {-1, false, true, 0, true, false}, -1, 0},
        {"no sound over autodetect", {0, true, false, 1, true, true}, -1, -1},
        {"second driver chosen", {0, true, false, 1, false, false}, -1, 1},
        {"empty driver list", {0, true, false, -1, false, false}, -1, -1},
        {"4x multisampling chosen", {0, true, true, 0, true, false, 4}, -1, 0},
    };
    for (const auto& c : cases) {
        Settings s = productionSettings();
        // A width off the default, so a width that applySetupChoices rewrote would show in the
        // last check.
        s.width = 800;
        applySetupChoices(c.choices, s);
        // Autodetect gives -1 whatever index is chosen; only a display chosen from the list by
        // hand comes through.
        EXPECT_EQ(s.displayEntry, c.display) << c.what;
        // No sound gives -1 even over autodetect, and an empty driver list gives -1 as well.
        EXPECT_EQ(s.soundDriver, c.sound) << c.what;
        EXPECT_EQ(s.fullscreen, c.choices.fullscreen) << c.what;
        EXPECT_EQ(s.multisample, c.choices.multisample) << c.what;
        EXPECT_EQ(s.width, 800) << c.what;  // not shown, not changed
    }
}

// As the expected strings show, CR LF and a lone CR both come out as LF, a tab passes through, and
// the final \x1A is dropped rather than converted.
TEST(Cp437, BoxDrawingArtAndLineEnds) {
    EXPECT_EQ(cp437ToUtf8("\xC9\xCD\xBB\r\n\xBA\xB0\xDB\r\n"), "\u2554\u2550\u2557\n\u2551\u2591\u2588\n");
    EXPECT_EQ(cp437ToUtf8("caf\x82\tok\x1A"), "caf\u00e9\tok");
    EXPECT_EQ(cp437ToUtf8("a\rb"), "a\nb");
}

// The child exits 3 only when the dialog reports Unavailable and the sound driver is still the
// production default of 0, and its standard error must contain "cannot be shown".
TEST(SetupDialog, WithoutADisplayServerTheDemoRunsWithItsSettings) {
    // In a child process: a GTK that failed to start stays failed.
    EXPECT_EXIT(
        {
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
            Settings s = productionSettings();
            const SetupResult r = runSetupDialog(s, SetupDialogContent{});
            std::exit(r == SetupResult::Unavailable && s.soundDriver == 0 ? 3 : 4);
        },
        ::testing::ExitedWithCode(3), "cannot be shown");
}

// A missing file and a file of plain text must fail the same way: nullptr, and exactly one line on
// standard error that names the path and says the run goes on.
TEST(SetupDialogModule, AModuleThatCannotBeLoadedIsSaidInOneLineNamingIt) {
    test::TempDir dir;
    test::writeFileText(dir / "not-a-module.so", "just text");
    for (const std::filesystem::path& file : {dir / "missing.so", dir / "not-a-module.so"}) {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(loadSetupDialogModule(file), nullptr) << file;
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(file.string()), std::string::npos) << said;
        EXPECT_NE(said.find("running with the current settings"), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
}

class SetupDialogOnScreen : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a virtual display every test in this fixture is skipped, not failed.
        if (!xvfb_.running()) GTEST_SKIP() << "Xvfb is not available";
        content_.displays = {"Display 0 \\ hardware", "Display 0 \\ software", "Display 1 \\ hardware"};
        content_.soundDrivers = {"Default", "Speakers"};
        // The info text is stored already converted from CP437, so the text the dialog shows can
        // be compared with it directly.
        content_.infoText = cp437ToUtf8("\xC9\xCD\xBB info");
    }
    test::XvfbSession xvfb_;
    SetupDialogContent content_;
};

// The callback gets a driver for the open dialog; it reads what is shown, makes choices and clicks
// Run, and runSetupDialog then returns Run with those choices written into s.
TEST_F(SetupDialogOnScreen, RunWithChoicesAndExitOrClose) {
    Settings s = productionSettings();
    std::string shownText;
    int shownDisplays = 0;
    EXPECT_EQ(runSetupDialog(s, content_,
                             [&](SetupDialogDriver& d) {
                                 shownText = d.infoText();
                                 shownDisplays = d.displayCount();
                                 d.setDisplayAutodetect(false);
                                 d.selectDisplay(2);
                                 d.setFullscreen(false);
                                 d.setNoSound(true);
                                 // Eight samples chosen in the dialog must come back as
                                 // multisample 8.
                                 d.selectMultisample(8);
                                 d.clickRun();
                             }),
              SetupResult::Run);
    EXPECT_EQ(shownText, content_.infoText);
    EXPECT_EQ(shownDisplays, 3);
    EXPECT_EQ(s.displayEntry, 2);
    EXPECT_FALSE(s.fullscreen);
    EXPECT_EQ(s.soundDriver, -1);
    EXPECT_EQ(s.multisample, 8);

    Settings defaults = productionSettings();
    // Clicking Run with nothing changed must keep every production default.
    EXPECT_EQ(runSetupDialog(defaults, content_, [](SetupDialogDriver& d) { d.clickRun(); }), SetupResult::Run);
    EXPECT_EQ(defaults.displayEntry, -1);
    EXPECT_TRUE(defaults.fullscreen);
    EXPECT_EQ(defaults.soundDriver, 0);
    EXPECT_EQ(defaults.multisample, 0);  // shown as Automatic

    // What the command line chose is what the dialog shows.
    Settings fromCommandLine = productionSettings();
    fromCommandLine.multisample = 2;
    // A multisample of 2 preset before the dialog must survive a plain Run, so the dialog starts
    // from the settings it is given.
    EXPECT_EQ(runSetupDialog(fromCommandLine, content_, [](SetupDialogDriver& d) { d.clickRun(); }), SetupResult::Run);
    EXPECT_EQ(fromCommandLine.multisample, 2);

    // Exit, closing the window and Escape all leave the settings as they were.
    const std::pair<const char*, void (SetupDialogDriver::*)()> leaves[] = {
        {"Exit", &SetupDialogDriver::clickExit},
        {"window closed", &SetupDialogDriver::closeWindow},
        {"Escape", &SetupDialogDriver::pressEscape},
    };
    // Each way out follows a change to no sound, so a soundDriver still at 0 proves that nothing
    // is applied unless Run is clicked.
    for (const auto& [what, leave] : leaves) {
        Settings untouched = productionSettings();
        EXPECT_EQ(runSetupDialog(untouched, content_,
                                 [&, leave = leave](SetupDialogDriver& d) {
                                     d.setNoSound(true);
                                     (d.*leave)();
                                 }),
                  SetupResult::Exit)
            << what;
        EXPECT_EQ(untouched.soundDriver, 0) << what;
    }
}

}  // namespace
}  // namespace kelmar
