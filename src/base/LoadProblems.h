#pragma once
// Collects what was wrong with one input file while it is read, so that a
// damaged file costs one line on standard error per kind of damage ("12
// polygons refer to missing points") instead of a line per element. Kinds
// are looked up by hash: a hostile file with a million problems costs a
// million lookups, not a search over every earlier kind each time.

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kelmar {

class LoadProblems {
public:
    explicit LoadProblems(std::string fileName) : fileName_(std::move(fileName)) {}
    LoadProblems(const LoadProblems&) = delete;
    LoadProblems& operator=(const LoadProblems&) = delete;
    // Reports whatever is still pending.
    ~LoadProblems() { flush(); }

    // Notes one occurrence of `problem`, a short description of what was
    // dropped or cut ("polygon refers to a missing point (dropped)").
    void note(std::string_view problem);
    // Notes one occurrence of the kind `problem`, said as `wording` (which
    // names the chunk, picture... concerned) when it is the first of its
    // kind; later ones are only counted.
    void note(std::string_view problem, std::string_view wording);
    bool empty() const { return pending_.empty(); }

    // Writes one line per kind of problem: "<file>: <problem>" with the count
    // when it happened more than once, or "<file>: <wording>" followed by
    // "(and N more like it)".
    void flush();

    // Where reports go: standard error unless set (fuzzing silences them).
    static void setSink(std::FILE* sink);

private:
    struct Entry {
        std::string problem;
        std::string wording;
        std::size_t count;
    };
    std::string fileName_;
    std::vector<Entry> pending_;  // in the order each kind first came
    std::unordered_map<std::string, std::size_t> indexByProblem_;  // into pending_
};

}  // namespace kelmar
