#pragma once
// The media door of a folder (or of disk paths), counting the reads of each
// name as it was asked for.

#include <map>
#include <string>
#include <string_view>

#include "io/MediaSource.h"

namespace kelmar::test {

class CountingMedia : public MediaSource {
public:
    MediaBytes read(std::string_view name) override {
        ++reads[std::string(name)];
        return MediaSource::read(name);
    }
    std::map<std::string, int> reads;
};

}  // namespace kelmar::test
