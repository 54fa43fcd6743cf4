// One benchmark program for every effect benchmark in this folder.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
