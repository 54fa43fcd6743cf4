#pragma once
// Headless capture: the show rendered frame by frame at a fixed rate into PNG
// files, with its soundtrack (and the script's volume changes) as a WAV file.

#include "app/CommandLine.h"

namespace kelmar {

class DemoApp;

// Frame k is drawn at clock from + k / fps for every such clock below `to`
// (default: the show's length);
// effects get 1 / fps as their step. Returns the process exit code.
int runCapture(DemoApp& app, const CaptureOptions& options);

}  // namespace kelmar
