/*
 * Prepares headless playback and its frames: openHeadless sizes the settings before initDemo,
 * frameCount and frameClock turn the span into frame times, and readFrame centres each back buffer
 * in a span-sized frame.
 */
#include "app/HeadlessRun.h"

#include <cmath>

#include "app/DemoApp.h"
#include "app/FixedStepTimer.h"
#include "app/Screenshot.h"
#include "platform/gpu/Letterbox.h"

namespace kelmar {

bool openHeadless(DemoApp& app, const FrameSpan& span, int defaultSamples) {
    const gpu::PictureRect picture =
        gpu::letterbox(static_cast<std::uint32_t>(span.width), static_cast<std::uint32_t>(span.height));
    Settings& settings = app.settings();
    settings.offscreen = true;
    settings.fullscreen = false;
    settings.width = static_cast<int>(picture.width);
    settings.height = static_cast<int>(picture.height);
    settings.soundDriver = -1;  // never played: capture mixes its sound offline
    // 0 means the settings named no sample count.
    if (settings.multisample == 0) settings.multisample = defaultSamples;
    if (!app.initDemo()) return false;
    // Swapped in only after initDemo succeeds; at 25 fps the step is 0.04 s.
    app.setTimer(makeRef<FixedStepTimer>(1.0 / span.fps));
    return true;
}

long frameCount(const FrameSpan& span, float showLength) {
    const float to = span.to.value_or(showLength);
    // No frames when even frame 0 is at or past the end.
    if (!(frameClock(span, 0) < to)) return 0;
    // Worked out rather than counted up to, which a far end would make
    // endless; the clock's rounding then settles the last frame.
    long total = static_cast<long>(std::ceil((static_cast<double>(to) - span.from) * span.fps));
    while (total > 1 && !(frameClock(span, total - 1) < to)) --total;
    while (frameClock(span, total) < to) ++total;
    return total;
}

float frameClock(const FrameSpan& span, long k) {
    return static_cast<float>(span.from + static_cast<double>(k) / span.fps);
}

bool readFrame(DemoApp& app, const FrameSpan& span, PixelBlock& frame) {
    const auto width = static_cast<std::uint32_t>(span.width), height = static_cast<std::uint32_t>(span.height);
    if (frame.width != width || frame.height != height)
        frame = {width, height, std::vector<std::uint32_t>(std::size_t{width} * height, 0xFF000000u)};
    const gpu::PictureRect picture = gpu::letterbox(width, height);
    return readBackBufferInto(*app.graphics().device(), frame, picture.x, picture.y);
}

}  // namespace kelmar
