/*
 * Loads the setup dialog from a shared library found relative to the executable and calls its
 * entry point. The choices are copied back into the settings only when the result is Run. When the
 * library or its entry point cannot be found, one line goes to standard error, the result is
 * Unavailable and the settings are left untouched.
 */
#include "app/setup/SetupDialog.h"

#include <dlfcn.h>

#include <cstdio>
#include <filesystem>

#include "app/ExecutablePath.h"
#include "app/setup/SetupDialogModule.h"

namespace kelmar {

ShowSetupDialog loadSetupDialogModule(const std::filesystem::path& file) {
    // RTLD_NOW resolves every symbol at load time, so a module with an unresolved dependency fails
    // here rather than halfway through the dialog; RTLD_LOCAL keeps its symbols out of later
    // lookups.
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    void* entry = handle ? dlsym(handle, kSetupDialogEntryPoint) : nullptr;
    if (!entry) {
        // dlerror names the file and the problem.
        std::fprintf(stderr, "kelmar: the setup dialog cannot be shown (%s); running with the current settings\n",
                     dlerror());
        if (handle) dlclose(handle);
        return nullptr;
    }
    return reinterpret_cast<ShowSetupDialog>(entry);
}

void applySetupChoices(const SetupChoices& choices, Settings& settings) {
    // Autodetection is stored as display entry -1.
    settings.displayEntry = choices.autodetectDisplay ? -1 : choices.displaySelection;
    settings.fullscreen = choices.fullscreen;
    int sound = choices.soundSelection;
    if (choices.autodetectSound) sound = 0;
    // This is checked after autodetection so that it wins: no sound is -1, autodetected sound is
    // 0.
    if (choices.noSound) sound = -1;
    settings.soundDriver = sound;
    settings.multisample = choices.multisample;
}

SetupResult runSetupDialog(Settings& settings, const SetupDialogContent& content,
                           const std::function<void(SetupDialogDriver&)>& whenShown) {
    // Loaded once and kept for the process.
    static const ShowSetupDialog show = loadSetupDialogModule(
        (executablePath().parent_path() / ".." / "lib" / "kelmar" / kSetupDialogModuleFile).lexically_normal());
    if (!show) return SetupResult::Unavailable;
    SetupChoices chosen;
    const SetupResult result = show(settings, content, whenShown, chosen);
    if (result == SetupResult::Run) applySetupChoices(chosen, settings);
    return result;
}

}  // namespace kelmar
