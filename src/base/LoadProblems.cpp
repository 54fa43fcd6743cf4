/*
 * Gathers problem reports by kind and writes them out on flush. A new kind goes to the end of
 * pending_, and its position there goes into indexByProblem_, so a repeat only raises that entry's
 * count. Flush writes each kind once to the chosen sink and then empties both containers, so the
 * next batch starts fresh.
 */
#include "base/LoadProblems.h"

#include <cstdio>

#include "base/PrintableName.h"

namespace kelmar {

namespace {
// Shared by every LoadProblems; null means standard error.
std::FILE* g_sink = nullptr;
}

void LoadProblems::setSink(std::FILE* sink) { g_sink = sink; }

void LoadProblems::note(std::string_view problem) { note(problem, problem); }

void LoadProblems::note(std::string_view problem, std::string_view wording) {
    const auto [it, first] = indexByProblem_.try_emplace(std::string(problem), pending_.size());
    if (!first) {
        ++pending_[it->second].count;
        return;
    }
    pending_.push_back({std::string(problem), std::string(wording), 1});
}

void LoadProblems::flush() {
    std::FILE* out = g_sink ? g_sink : stderr;
    const std::string file = printableName(fileName_);
    for (const Entry& e : pending_) {
        if (e.count == 1)
            std::fprintf(out, "%s: %s\n", file.c_str(), e.wording.c_str());
        else if (e.wording == e.problem)
            std::fprintf(out, "%s: %s (%zu times)\n", file.c_str(), e.problem.c_str(), e.count);
        else
            std::fprintf(out, "%s: %s (and %zu more like it)\n", file.c_str(), e.wording.c_str(), e.count - 1);
    }
    pending_.clear();
    indexByProblem_.clear();
}

}  // namespace kelmar
