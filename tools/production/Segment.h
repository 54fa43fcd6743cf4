#pragma once
// One stretch of the show: its media and the layers that play them. The show
// is its segments one after another, in the order segments/Order.inc lists.

#include <functional>
#include <string>

#include "MediaFolder.h"
#include "Music.h"

namespace kelmar::production {

struct Segment {
    std::string name{};   // names the segment in the script and in messages
    double length = 0.0;  // seconds until the next segment starts: whole bars
    Section music{};      // the tune while the segment plays
    // Writes the files the segment's layers name (may be empty when it only
    // uses other segments' media). False stops the build.
    std::function<bool(MediaFolder&)> writeMedia;
    // `<layer>` elements (comments allowed) timed in seconds from the
    // segment's start. A layer may begin before 0 or end after `length`
    // to overlap a neighbour, for a transition; layers draw in the order
    // given, after every earlier segment's layers.
    std::function<std::string()> layers;
};

}  // namespace kelmar::production
