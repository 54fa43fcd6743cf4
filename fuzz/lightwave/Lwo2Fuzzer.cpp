// Any bytes read as an LWO2 object and turned into mesh geometry.
#include <cstddef>
#include <cstdint>

#include "scene/lightwave/LightWave6Object.h"
#include "scene/lightwave/ObjectGeometry.h"
#include "QuietReports.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    silenceLoadReports();
    kelmar::Ref<kelmar::LightWave6Object> object = kelmar::readLightWave6Object(data, size, "fuzz.lwo");
    if (!object) return 0;
    // Every layer with every surface drawn, smoothed within 45 degrees.
    const std::vector<kelmar::Lwo2SurfacePlan> plan(object->surfaces.size(), {true, 45.0f});
    for (const kelmar::ObjectLayer& layer : object->layers) kelmar::lightWave6Geometry(*object, layer, plan);
    return 0;
}
