#pragma once
// The media door with no archive and no media folder: names are disk paths,
// as the tests write their files. It holds no state a test could leave behind.

#include "io/MediaSource.h"

namespace kelmar::test {

inline MediaSource& diskMedia() {
    static MediaSource media;
    return media;
}

}  // namespace kelmar::test
