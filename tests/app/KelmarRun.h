#pragma once
// Running the player as a user would, on a production written by the test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/image/Jpeg.h"
#include "support/TestSupport.h"

namespace kelmar::test {

inline void writeLoadingPicture(const std::filesystem::path& file) {
    ASSERT_TRUE(writeJpegFile(file, PixelBlock{8, 8, std::vector<std::uint32_t>(64, 0xFF000000)}, 90));
}

// Runs the player with `arguments` under `environment` (VAR=value words),
// with no display server.
inline ProgramRun runKelmarIn(const TempDir& work, const std::vector<std::string>& environment,
                              const std::vector<std::string>& arguments) {
    std::vector<std::string> args = {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY"};
    args.insert(args.end(), environment.begin(), environment.end());
    args.push_back((buildDir() / "src/kelmar").string());
    args.insert(args.end(), arguments.begin(), arguments.end());
    return runProgram("/usr/bin/env", args, work);
}

}  // namespace kelmar::test
