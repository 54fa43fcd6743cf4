#pragma once
// The demo script of the whole show: the layers that span it (clearing the
// screen, the music's fade in and out), then each segment's layers moved to
// where the segment starts.

#include <optional>
#include <string>
#include <vector>

#include "Segment.h"

namespace kelmar::production {

// The sum of the segments' lengths.
double showLength(const std::vector<Segment>& segments);

// Nothing, with one line on standard error naming the segment, when a
// segment's length is not a positive whole number of bars or its layers are not well-formed XML
// holding only layers with a start before their end.
std::optional<std::string> composeScript(const std::vector<Segment>& segments);

// Seconds as a script writes them: at most six decimals, no trailing zeros.
std::string scriptSeconds(double seconds);

}  // namespace kelmar::production
