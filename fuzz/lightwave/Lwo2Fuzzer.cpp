// Any bytes read as an LWO2 object and turned into mesh geometry.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "scene/lightwave/LightWave6Object.h"
#include "scene/lightwave/LoadProblems.h"
#include "scene/lightwave/ObjectGeometry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Damage reports are expected; keep them off the fuzzer's output (crash
    // reports still go to standard error).
    static std::FILE* const quiet = [] {
        std::FILE* sink = std::fopen("/dev/null", "w");
        kelmar::LoadProblems::setSink(sink);
        return sink;
    }();
    (void)quiet;
    kelmar::Ref<kelmar::LightWave6Object> object = kelmar::readLightWave6Object(data, size, "fuzz.lwo");
    if (!object) return 0;
    // Every layer with every surface drawn, smoothed within 45 degrees.
    const std::vector<kelmar::Lwo2SurfacePlan> plan(object->surfaces.size(), {true, 45.0f});
    for (const kelmar::ObjectLayer& layer : object->layers) kelmar::lightWave6Geometry(*object, layer, plan);
    return 0;
}
