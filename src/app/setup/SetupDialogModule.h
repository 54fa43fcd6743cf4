#pragma once
// The setup dialog is built as a module of its own and loaded only when the
// viewer asks for the dialog: the toolkit behind it is some thirty libraries,
// which every start of the player would otherwise load.

#include <filesystem>
#include <functional>
#include <string>

#include "app/setup/SetupDialog.h"

namespace kelmar {

// Shows the dialog with the settings' title, full-screen box and
// anti-aliasing; on Run, `chosen` holds what the viewer left in the controls.
using ShowSetupDialog = SetupResult (*)(const Settings& settings, const SetupDialogContent& content,
                                        const std::function<void(SetupDialogDriver&)>& whenShown,
                                        SetupChoices& chosen);

// The module's file, in lib/kelmar/ beside the program's bin/ (the build
// tree has the same layout), and the name its entry point is exported under.
inline constexpr const char* kSetupDialogModuleFile = "kelmar-setup-dialog.so";
inline constexpr const char* kSetupDialogEntryPoint = "kelmar_show_setup_dialog";

// Loads the module from `file` and finds its entry point; null, after one
// line on standard error saying why, when that fails.
ShowSetupDialog loadSetupDialogModule(const std::filesystem::path& file);

}  // namespace kelmar
