// Any bytes read as an LWOB object.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "scene/lightwave/LightWave5Object.h"
#include "scene/lightwave/LoadProblems.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Damage reports are expected; keep them off the fuzzer's output (crash
    // reports still go to standard error).
    static std::FILE* const quiet = [] {
        std::FILE* sink = std::fopen("/dev/null", "w");
        kelmar::LoadProblems::setSink(sink);
        return sink;
    }();
    (void)quiet;
    kelmar::readLightWave5Object(data, size, "fuzz.lwo");
    return 0;
}
