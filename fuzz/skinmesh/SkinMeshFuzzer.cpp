// Any bytes read as a .x file: every mesh read for skinning, made drawable
// and skinned with bone matrices that stretch and move it; then the whole
// file loaded as a model (no device), posed before, inside and far past
// its keys, and its bounds taken.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "scene/SkinnedModel.h"
#include "lightwave/QuietReports.h"
#include "platform/xfile/SkinnedMesh.h"
#include "platform/xfile/XFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    silenceLoadReports();
    kelmar::LoadProblems problems("fuzz.x");
    const auto document = kelmar::xfile::readXFile(data, size, problems);
    if (!document) return 0;
    for (const auto& skin : kelmar::xfile::loadSkinMeshes(*document, problems)) {
        const auto mesh = kelmar::xfile::SkinnedMesh::generate(*skin);
        if (!mesh) continue;
        std::vector<kelmar::Matrix> bones(skin->bones.size());
        for (std::size_t i = 0; i < bones.size(); ++i)
            bones[i] = kelmar::matrixScaling(1.0f + i, 2.0f, 0.5f) * kelmar::matrixTranslation(float(i), 1.0f, -2.0f);
        mesh->update(bones.data());
    }
    kelmar::SkinnedModel model;
    if (!model.loadBytes(data, size, "fuzz.x", nullptr, nullptr)) return 0;
    model.setSpeed(30.0f);
    kelmar::Vec3 lo, hi;
    for (float t : {-5.0f, 0.0f, 0.7f, 3.3f, 1e7f}) {
        model.pose(t);
        model.bounds(lo, hi);
    }
    return 0;
}
