#pragma once
// Every segment of the show, in playing order.

#include <vector>

#include "Segment.h"

namespace kelmar::production {

std::vector<Segment> showSegments();

}  // namespace kelmar::production
