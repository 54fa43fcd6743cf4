// The tests draw on Mesa's software rasteriser with no display server and
// play their sound nowhere, whoever runs them and however (ctest, or a suite
// started by hand). Set before main, so before SDL or Mesa look; a value the
// caller chose is kept.

#include <cstdlib>

namespace {

[[maybe_unused]] const bool kEnvironmentSet = [] {
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();

}  // namespace
