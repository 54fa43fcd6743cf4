/*
 * Keeps named byte buffers for tests. reader() returns a MediaReader that logs every requested
 * name, then either copies out the bytes or fails with a problem text. The reader captures this,
 * so the MediaFiles must outlive it.
 */
#pragma once
// An in-memory stand-in for the media file system: names map to bytes.

#include <map>
#include <string>
#include <vector>

#include "sound/MediaReader.h"

namespace kelmar::test {

class MediaFiles {
public:
    // Adding the same name again replaces its bytes.
    void add(const std::string& name, std::vector<unsigned char> bytes) { files_[name] = std::move(bytes); }
    MediaReader reader() {
        return [this](const std::string& name, std::vector<unsigned char>& bytes, std::string& problem) {
            requested.push_back(name);
            auto it = files_.find(name);
            if (it == files_.end()) {
                problem = "no such test file";
                return false;
            }
            bytes = it->second;
            return true;
        };
    }
    std::vector<std::string> requested;

private:
    std::map<std::string, std::vector<unsigned char>> files_;
};

}  // namespace kelmar::test
