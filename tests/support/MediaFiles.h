#pragma once
// An in-memory stand-in for the media door: names map to contents, matched
// exactly, and every name asked for is noted.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "io/MediaSource.h"

namespace kelmar::test {

class MediaFiles : public MediaSource {
public:
    void add(const std::string& name, const std::vector<unsigned char>& bytes) {
        files[name] = std::string(bytes.begin(), bytes.end());
    }
    MediaBytes read(std::string_view name) override {
        requested.emplace_back(name);
        const auto it = files.find(std::string(name));
        if (it == files.end()) return {{}, "no such test file"};
        return {std::vector<std::uint8_t>(it->second.begin(), it->second.end()), {}};
    }

    std::map<std::string, std::string> files;
    std::vector<std::string> requested;
};

}  // namespace kelmar::test
