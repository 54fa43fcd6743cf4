#pragma once
// Script layers that join two moments of the show.

#include <string>
#include <string_view>

#include "MediaFolder.h"

namespace kelmar::production {

// A layer from `start` lasting `length` seconds over which the screen goes
// to the colour `rgb` ("r,g,b") at `peakAlpha` at the middle and back:
// through black across a cut (start -1, length 2), a white flash between two
// scenes.
std::string fadeThrough(std::string_view rgb, double start, double length, double peakAlpha = 1.0);

// A layer from `start` lasting `length` seconds over which the colour `rgb`
// covers the screen from `fromAlpha` to `toAlpha`: out of black after a cut
// (1 to 0), into black before one (0 to 1).
std::string fadeScreen(std::string_view rgb, double fromAlpha, double toAlpha, double start, double length);

// A bar of the colour `rgb` sweeping across the screen from the side `from`
// over `length` seconds from `start`, covering it whole at its middle: a
// cut centred in it is hidden behind the bar's passing edge. Its picture
// comes from writeTransitionMedia, which a segment using it calls.
enum class WipeFrom { left, right, top };
std::string wipeThrough(std::string_view rgb, WipeFrom from, double start, double length);
bool writeTransitionMedia(MediaFolder& media);

}  // namespace kelmar::production
