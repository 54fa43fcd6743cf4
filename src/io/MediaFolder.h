#pragma once
// A folder of loose media files (a production being authored, not yet
// packed), looked up as the archive looks names up: letter case ignored and
// '/' and '\' alike, so a script written where case does not matter plays
// from here as it does packed. A name stays inside the folder: an absolute
// name, or one whose ".." parts climb out, is refused.

#include <set>
#include <string>
#include <string_view>

namespace kelmar {

class MediaFolder {
public:
    explicit MediaFolder(std::string root) : root_(std::move(root)) {}

    // The file on disk that `name` stands for, or why there is none.
    struct Lookup {
        std::string path;
        std::string problem;  // empty when found
    };
    // Where a folder holds more than one entry matching a part of the name
    // ignoring case, the exact spelling is taken, else the first in byte
    // order, and one line on standard error says which (once per name).
    Lookup find(std::string_view name);

private:
    std::string root_;
    std::set<std::string> toldAmbiguous_;
};

}  // namespace kelmar
