#pragma once
// What load problems print while `run()` runs, caught instead of going to
// standard error.

#include <cstdio>
#include <string>

#include "base/LoadProblems.h"

namespace kelmar::test {

template <class Run>
std::string problemLines(Run&& run) {
    std::FILE* sink = std::tmpfile();
    LoadProblems::setSink(sink);
    run();
    LoadProblems::setSink(nullptr);
    std::string text;
    std::rewind(sink);
    for (int c; (c = std::fgetc(sink)) != EOF;) text += static_cast<char>(c);
    std::fclose(sink);
    return text;
}

}  // namespace kelmar::test
