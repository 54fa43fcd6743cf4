/*
 * Declares each segment function listed in Order.inc, then calls them in that same order to build
 * the show.
 */
#include "segments/Segments.h"

namespace kelmar::production {

namespace segments {
#define SEGMENT(f) Segment f();
#include "segments/Order.inc"
#undef SEGMENT
}  // namespace segments

std::vector<Segment> showSegments() {
    return {
#define SEGMENT(f) segments::f(),
#include "segments/Order.inc"
#undef SEGMENT
    };
}

}  // namespace kelmar::production
