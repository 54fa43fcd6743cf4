#pragma once
// What loading a 3D Studio file writes, caught for a test: the chunk trace
// (the load is handed the file to write it to) and the problems reported.

#include <cstdio>
#include <string>

#include "base/LoadProblems.h"

namespace kelmar::test {

struct Captured3ds {
    std::string trace;
    std::string problems;
};

inline std::string readBack(std::FILE* f) {
    std::string text;
    std::rewind(f);
    for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
    std::fclose(f);
    return text;
}

// Runs load(trace); problems must be reported (flushed) before it returns.
template <class Load>
Captured3ds capture3ds(Load&& load) {
    std::FILE* trace = std::tmpfile();
    std::FILE* problems = std::tmpfile();
    LoadProblems::setSink(problems);
    load(trace);
    LoadProblems::setSink(nullptr);
    return {readBack(trace), readBack(problems)};
}

}  // namespace kelmar::test
