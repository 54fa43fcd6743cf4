// Any bytes read as a 3D Studio file (chunk trace included), its meshes
// turned into geometry, and its scene built without a device and animated
// before, inside and after its keys.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "lightwave/QuietReports.h"
#include "scene/studio3ds/Studio3DSGeometry.h"
#include "scene/studio3ds/Studio3DSLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    silenceLoadReports();
    static std::FILE* const trace = std::fopen("/dev/null", "w");
    auto loader = kelmar::makeRef<kelmar::Studio3DSLoader>();
    loader->loadBytes(data, size, "fuzz.3ds", trace);
    const kelmar::Studio3DSScene& d = *loader->description();
    const std::vector<std::uint32_t> colours(d.materials.size(), 0xFFFFFFFFu);
    for (const kelmar::EditorMesh& mesh : d.meshes) kelmar::studio3DSGeometry(mesh, {1, 2, 3}, colours);
    kelmar::Ref<kelmar::Scene> scene = loader->build(nullptr, kelmar::TextureLoadParams::single());
    for (float frame : {-10.0f, 0.0f, 2.5f, 100.0f, 1e9f}) {
        kelmar::FrameContext ctx{0, frame, 0.0f};
        scene->update(ctx);
    }
    return 0;
}
