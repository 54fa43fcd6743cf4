#include "base/LoadProblems.h"

#include <cstdio>

#include "base/PrintableName.h"

namespace kelmar {

namespace {
std::FILE* g_sink = nullptr;
}

void LoadProblems::setSink(std::FILE* sink) { g_sink = sink; }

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
    std::FILE* out = g_sink ? g_sink : stderr;
    for (const Entry& e : pending_) {
        if (e.count > 1)
            std::fprintf(out, "%s: %s (%zu times)\n", printableName(fileName_).c_str(), e.problem.c_str(), e.count);
        else
            std::fprintf(out, "%s: %s\n", printableName(fileName_).c_str(), e.problem.c_str());
    }
    pending_.clear();
}

}  // namespace kelmar
