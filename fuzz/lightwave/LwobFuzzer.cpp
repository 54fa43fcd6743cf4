// Any bytes read as an LWOB object and turned into mesh geometry.
#include <cstddef>
#include <cstdint>

#include "scene/lightwave/LightWave5Object.h"
#include "scene/lightwave/ObjectGeometry.h"
#include "QuietReports.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    silenceLoadReports();
    kelmar::Ref<kelmar::LightWave5Object> object = kelmar::readLightWave5Object(data, size, "fuzz.lwo");
    if (!object) return 0;
    // Every surface drawn with its colour texture's projection.
    std::vector<kelmar::LwobSurfacePlan> plan(object->surfaces.size());
    for (std::size_t i = 0; i < plan.size(); ++i) {
        plan[i].drawn = true;
        const kelmar::LightWave5Surface& s = object->surfaces[i];
        if (const kelmar::LightWave5Texture* t = s.texture(s.colourTexture))
            plan[i].texture = kelmar::ImageProjection::fromTexture(*t);
    }
    kelmar::lightWave5Geometry(*object, plan);
    return 0;
}
