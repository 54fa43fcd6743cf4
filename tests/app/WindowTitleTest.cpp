// The window's title comes from the script, else from the production's
// folder, else it is the built-in production's.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/WindowTitle.h"

namespace kelmar {
namespace {

TEST(WindowTitle, ScriptThenFolderThenBuiltIn) {
    const std::string here = std::filesystem::current_path().filename().string();
    const struct {
        const char* script;
        const char* mediaDir;
        std::string expected;
    } cases[] = {
        {"Lanterns", "shows/mine", "Lanterns"},
        {"Lanterns", "", "Lanterns"},
        {"", "shows/mine", "mine"},
        {"", "shows/mine/", "mine"},
        {"", "/srv/shows/mine//", "mine"},
        {"", "shows/mine/..", "shows"},
        {"", ".", here},
        {"", "", "Built In"},
        {"", "/", "Built In"},  // the root has no name
    };
    for (const auto& c : cases)
        EXPECT_EQ(windowTitle(c.script, c.mediaDir, "Built In"), c.expected) << c.script << " | " << c.mediaDir;
}

}  // namespace
}  // namespace kelmar
