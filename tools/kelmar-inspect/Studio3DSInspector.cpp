// Summaries of 3D Studio files: the scene built on an offscreen device
// exactly as the player builds it and sampled at frames, the meshes as the
// file holds them, and the materials.

#include "MediaInspector.h"
#include "SceneSummary.h"
#include "TriangleList.h"
#include "scene/studio3ds/Studio3DSLoader.h"

namespace kelmar::inspect {

namespace {

// Writes only r, g and b as a three-number array; alpha is not written.
void writeColour(JsonWriter& json, const char* name, const ColorF& c) {
    json.key(name).beginArray().value(double(c.r)).value(double(c.g)).value(double(c.b)).endArray();
}

// Writes one object per material in the description's order, with both flags as integers and each
// map as its name, or null when the material has none.
void writeMaterials(const Studio3DSScene& d, JsonWriter& json) {
    json.key("materials").beginArray();
    for (const EditorMaterial& m : d.materials) {
        json.beginObject().key("name").value(m.name);
        writeColour(json, "ambient", m.ambient);
        writeColour(json, "diffuse", m.diffuse);
        writeColour(json, "specular", m.specular);
        json.key("twoSided").value(std::int64_t(m.twoSided)).key("additive").value(std::int64_t(m.additive));
        // Pairs each JSON key with a pointer to its optional map, so the three maps share one
        // loop.
        const std::pair<const char*, const std::optional<MaterialMap>*> maps[] = {
            {"texture", &m.textureMap}, {"opacity", &m.opacityMap}, {"reflection", &m.reflectionMap}};
        for (const auto& [key, map] : maps) {
            json.key(key);
            if (*map) json.value((*map)->name);
            else json.null();
        }
        json.endObject();
    }
    json.endArray();
}

}  // namespace

bool inspectStudio3DS(const MediaFile& file, JsonWriter& json, std::string& error) {
    // Rejects input shorter than six bytes or not starting with 0x4D 0x4D before any device is
    // opened.
    if (file.bytes.size() < 6 || file.bytes[0] != 0x4D || file.bytes[1] != 0x4D) {
        error = "not a 3D Studio file";
        return false;
    }
    // openSceneDevice sets `error` itself when it fails, so the result is simply returned.
    Ref<Graphics> graphics = openSceneDevice(error);
    if (!graphics) return false;
    auto loader = makeRef<Studio3DSLoader>();
    // Standard output carries the summary, so the chunk trace stays off.
    loader->loadBytes(file.bytes.data(), file.bytes.size(), file.name, nullptr);
    // The scene is built into device buffers, while the "meshes" array below comes from the
    // loader's description, as the file holds them.
    Ref<Scene> scene = loader->build(nullptr, TextureLoadParams::single());
    const Studio3DSScene& d = *loader->description();
    json.beginObject().key("kind").value("3ds");
    // An empty time list gives each object an empty "samples" array.
    writeSceneObjects(*scene, file.times, json);
    json.key("meshes").beginArray();
    for (const EditorMesh& mesh : d.meshes)
        json.beginObject()
            .key("name").value(mesh.name)
            .key("vertices").value(std::int64_t(mesh.vertices.size()))
            .key("faces").value(std::int64_t(mesh.faces.size()))
            .endObject();
    json.endArray();
    writeMaterials(d, json);
    if (file.triangles) {
        std::vector<Vec3> corners;
        // Corners are taken from the built scene's meshes, each in its own object's space.
        for (const Ref<SceneMesh>& mesh : scene->meshes()) appendMeshTriangles(*mesh, corners);
        writeTriangles(corners, json);
    }
    json.endObject();
    return true;
}

}  // namespace kelmar::inspect
