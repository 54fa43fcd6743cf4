#pragma once
// What demo scripts place: the layers in script order and how long the show
// runs. The script loader fills it; the engine plays it.

#include <vector>

#include "base/RefObject.h"
#include "timeline/Layer.h"

namespace kelmar {

struct Timeline {
    // The show ends when the clock reaches this, unless the script's "demo"
    // element gives a length.
    static constexpr float kDefaultShowLength = 253.0f;

    std::vector<Ref<Layer>> layers;
    float showLength = kDefaultShowLength;
};

}  // namespace kelmar
