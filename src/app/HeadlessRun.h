#pragma once
// What capture and the timedemo share: the production opened off-screen
// with the picture at the right size, the clock stepped by 1 / fps, and the
// frames to draw.

#include "app/CommandLine.h"
#include "gfx/image/PixelBlock.h"

namespace kelmar {

class DemoApp;

// Opens the production without a display server or sound device: the back
// buffer is the frame's largest centred 4:3 rectangle, so the virtual 640 x
// 480 screen keeps its shape at any frame size. Effects get 1 / fps as their
// step. Unless the settings ask for a number of samples per pixel, the
// picture is drawn with `defaultSamples` (at most what the driver offers).
// False with one line on standard error.
bool openHeadless(DemoApp& app, const FrameSpan& span, int defaultSamples);

// How many frames the span holds: clocks from + k / fps below `to` (the
// show's length unless given).
long frameCount(const FrameSpan& span, float showLength);
// The clock of frame k, computed rather than accumulated.
float frameClock(const FrameSpan& span, long k);

// The back buffer centred in a span-sized frame with black bars around it,
// as full screen shows it on a monitor of that shape. `frame` is reused
// between calls. False when the device cannot be read.
bool readFrame(DemoApp& app, const FrameSpan& span, PixelBlock& frame);

}  // namespace kelmar
