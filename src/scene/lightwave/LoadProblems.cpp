/*
 * Gathers problem messages for one file, merging identical text into one entry with a count, and
 * prints them to standard error on `flush` in first-seen order, each prefixed by the file name. It
 * then forgets them, so a later flush prints only newer notes.
 */
#include "scene/lightwave/LoadProblems.h"

#include <cstdio>

namespace kelmar {

void LoadProblems::note(std::string_view problem) {
    for (Entry& e : pending_) {
        if (e.problem == problem) {
            ++e.count;
            return;
        }
    }
    pending_.push_back({std::string(problem), 1});
}

void LoadProblems::flush() {
    for (const Entry& e : pending_) {
        if (e.count > 1)
            std::fprintf(stderr, "%s: %s (%zu times)\n", fileName_.c_str(), e.problem.c_str(), e.count);
        else
            std::fprintf(stderr, "%s: %s\n", fileName_.c_str(), e.problem.c_str());
    }
    pending_.clear();
}

}  // namespace kelmar
