#pragma once
// Damage reports are expected while fuzzing; they go to /dev/null so the
// fuzzer's output stays readable (crash reports still reach standard error).

#include <cstdio>

#include "base/LoadProblems.h"

inline void silenceLoadReports() {
    static std::FILE* const sink = [] {
        std::FILE* f = std::fopen("/dev/null", "w");
        kelmar::LoadProblems::setSink(f);
        return f;
    }();
    (void)sink;
}
