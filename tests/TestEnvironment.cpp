// Where every test process starts. The tests draw on Mesa's software
// rasteriser with no display server and play their sound nowhere, whoever
// runs them and however (ctest, or a suite started by hand): set before
// main, so before SDL or Mesa look; a value the caller chose is kept.

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/RealFiles.h"

namespace {

[[maybe_unused]] const bool kEnvironmentSet = [] {
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    kelmar::test::leaveOutRealFilesTestsWithoutTheirFiles();
    return RUN_ALL_TESTS();
}
