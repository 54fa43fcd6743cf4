// Summaries of DirectX .x models: the counts the file holds, its meshes as
// read for skinning, and the model's skinned bounds sampled at --at times
// as the arena draws it (30 ticks per second, at the origin, unrotated,
// scale 1).

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "MediaInspector.h"
#include "TriangleList.h"
#include "base/LoadProblems.h"
#include "scene/SkinnedModel.h"
#include "platform/xfile/SkinMesh.h"
#include "platform/xfile/XFile.h"

namespace kelmar::inspect {

namespace {

int countOf(const xfile::Document& document, xfile::ObjectType type) {
    int n = 0;
    xfile::forEachObject(document, [&](const xfile::DataObject& o) { n += o.type == type; });
    return n;
}

// Each face fanned from its first corner, as the model draws it, at the
// positions as read (before any skinning).
void appendFaceTriangles(const xfile::SkinMesh& mesh, std::vector<Vec3>& corners) {
    for (const xfile::SkinMesh::Face& face : mesh.faces) {
        if (face.cornerCount < 3) continue;
        const std::uint32_t* corner = &mesh.cornerVertices[face.firstCorner];
        for (std::uint32_t k = 1; k + 1 < face.cornerCount; ++k)
            for (std::uint32_t v : {corner[0], corner[k], corner[k + 1]}) corners.push_back(mesh.positions[v]);
    }
}

void writeMeshes(const MediaFile& file, const xfile::Document& document, LoadProblems& problems, JsonWriter& json) {
    const auto meshes = xfile::loadSkinMeshes(document, problems);
    json.key("meshes").beginArray();
    for (const auto& mesh : meshes)
        json.beginObject()
            .key("name").value(mesh->name)
            .key("vertices").value(std::int64_t(mesh->fileVertexCount))
            .key("faces").value(std::int64_t(mesh->fileFaceCount))
            .key("triangles").value(std::int64_t(mesh->triangleCount()))
            .key("materials").value(std::int64_t(mesh->materials.size()))
            .key("bones").value(std::int64_t(mesh->bones.size()))
            .endObject();
    json.endArray();
    if (!file.triangles) return;
    std::vector<Vec3> corners;
    for (const auto& mesh : meshes) appendFaceTriangles(*mesh, corners);
    writeTriangles(corners, json);
}

void writeSamples(const MediaFile& file, JsonWriter& json) {
    SkinnedModel model;
    model.setSpeed(30.0f);
    const bool loaded = model.loadBytes(file.bytes.data(), file.bytes.size(), file.name, nullptr);
    json.key("samples").beginArray();
    for (double t : file.times) {
        json.beginObject().key("t").value(t).key("bbox");
        Vec3 lo, hi;
        if (loaded) model.pose(static_cast<float>(t));
        if (loaded && model.bounds(lo, hi)) {
            json.beginArray();
            for (float v : {lo.x, lo.y, lo.z, hi.x, hi.y, hi.z}) json.value(double(v));
            json.endArray();
        } else {
            json.null();
        }
        json.endObject();
    }
    json.endArray();
}

// What `run` reports through LoadProblems, caught instead of written.
template <class Run>
std::string caughtProblems(Run&& run) {
    char* buffer = nullptr;
    std::size_t length = 0;
    std::FILE* sink = open_memstream(&buffer, &length);
    if (sink) LoadProblems::setSink(sink);
    run();
    LoadProblems::setSink(nullptr);
    std::string text;
    if (sink) {
        std::fclose(sink);
        text.assign(buffer, length);
        std::free(buffer);
    }
    return text;
}

}  // namespace

bool inspectX(const MediaFile& file, JsonWriter& json, std::string& error) {
    std::unique_ptr<xfile::Document> document;
    const std::string said = caughtProblems([&] {
        LoadProblems problems(file.name);
        document = xfile::readXFile(file.bytes.data(), file.bytes.size(), problems);
        if (!document) return;
        json.beginObject()
            .key("kind").value("x")
            .key("format").value(xfile::encodingName(document->encoding))
            .key("frames").value(std::int64_t(countOf(*document, xfile::ObjectType::Frame)));
        writeMeshes(file, *document, problems, json);
        json.key("animationSets").value(std::int64_t(countOf(*document, xfile::ObjectType::AnimationSet)))
            .key("animations").value(std::int64_t(countOf(*document, xfile::ObjectType::Animation)));
    });
    if (!document) {
        // "<file>: <why>\n": the tool names the file itself.
        const std::size_t colon = said.find(": ");
        error = colon == std::string::npos ? "not a .x file" : said.substr(colon + 2, said.find('\n') - colon - 2);
        return false;
    }
    // Damage goes to standard error (the summary is on standard output), each
    // line once: the model reads the file again and finds the same, and more
    // (bones that name no frame, animations that drive none).
    std::fputs(said.c_str(), stderr);
    const std::string modelSaid = caughtProblems([&] { writeSamples(file, json); });
    for (std::size_t at = 0; at < modelSaid.size();) {
        const std::size_t end = std::min(modelSaid.find('\n', at), modelSaid.size() - 1) + 1;
        const std::string line = modelSaid.substr(at, end - at);
        if (said.find(line) == std::string::npos) std::fputs(line.c_str(), stderr);
        at = end;
    }
    json.endObject();
    return true;
}

}  // namespace kelmar::inspect
