// Summaries of LightWave objects and scenes. Objects are summarised from
// their geometry as the mesh builder makes it; scenes are built on an
// offscreen device exactly as the player builds them, then sampled.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "MediaInspector.h"
#include "SceneSummary.h"
#include "TriangleList.h"
#include "base/Text.h"
#include "gfx/Graphics.h"
#include "io/MediaSource.h"
#include "scene/SceneFiles.h"
#include "scene/lightwave/LightWave5Object.h"
#include "scene/lightwave/LightWave6Object.h"
#include "scene/lightwave/LightWaveScene.h"
#include "scene/lightwave/ObjectGeometry.h"

namespace kelmar::inspect {

namespace {

// The first vertex seeds both corners of the box, so geometry with no vertices reports a zero box
// and radius 0. The radius is the distance from the origin, not from the box centre, to the
// farthest vertex. It is found as the largest squared length, with one square root at the end.
// partNames is indexed by part and needs one entry per part.
void writeMesh(const ObjectGeometry& g, const std::vector<std::string>& partNames, JsonWriter& json) {
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0}, radius2 = 0;
    for (std::size_t i = 0; i < g.vertices.size(); ++i) {
        const float p[3] = {g.vertices[i].x, g.vertices[i].y, g.vertices[i].z};
        for (int k = 0; k < 3; ++k) {
            lo[k] = i == 0 ? p[k] : std::min(lo[k], p[k]);
            hi[k] = i == 0 ? p[k] : std::max(hi[k], p[k]);
        }
        radius2 = std::max(radius2, p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
    }
    json.key("mesh").beginObject().key("vertices").value(std::int64_t(g.vertices.size())).key("parts").beginArray();
    for (std::size_t i = 0; i < g.parts.size(); ++i)
        json.beginObject()
            .key("material").value(partNames[i])
            .key("triangles").value(std::int64_t(g.parts[i].vertexCount / 3))
            .endObject();
    // Six numbers: the lowest x, y and z, then the highest.
    json.endArray().key("bbox").beginArray();
    for (float v : lo) json.value(double(v));
    for (float v : hi) json.value(double(v));
    json.endArray().key("radius").value(double(std::sqrt(radius2))).endObject();
}

// Writes the names as one JSON array, which is [] for an empty list.
void writeNames(const std::vector<std::string>& names, JsonWriter& json) {
    json.beginArray();
    for (const std::string& name : names) json.value(name);
    json.endArray();
}

// The geometry's triangles: its vertices run three per triangle.
std::vector<Vec3> cornersOf(const ObjectGeometry& g) {
    // Only positions are kept, in vertex order, so every three consecutive corners form one
    // triangle.
    std::vector<Vec3> corners;
    for (const MeshVertex& v : g.vertices) corners.push_back({v.x, v.y, v.z});
    return corners;
}

// The first surface of each name decides the material every surface of that
// name draws with, as when the mesh builder makes one material per name.
template <class Surface>
const Surface& firstOfName(const std::vector<Surface>& surfaces, const Surface& s) {
    // Names match without regard to letter case, and the earliest surface wins. If no surface
    // matches, s itself is returned.
    for (const Surface& other : surfaces)
        if (equalsIgnoreCase(other.name, s.name)) return other;
    return s;
}

bool inspectLwo2(const MediaFile& file, JsonWriter& json, std::string& error) {
    Ref<LightWave6Object> o = readLightWave6Object(file.bytes.data(), file.bytes.size(), file.name);
    if (!o) {
        error = "not a LightWave object";
        return false;
    }
    // One entry is written per layer, with its point count and the polygon count summed over all
    // its polygon lists.
    json.beginObject().key("kind").value("lwo2").key("layers").beginArray();
    for (const ObjectLayer& layer : o->layers) {
        std::size_t polygons = 0;
        for (const PolygonList& list : layer.polygonLists) polygons += list.polygonCount();
        json.beginObject()
            .key("name").value(layer.name)
            .key("points").value(std::int64_t(layer.points.size()))
            .key("polygons").value(std::int64_t(polygons))
            .endObject();
    }
    json.endArray().key("surfaces").beginArray();
    for (const ObjectSurface& s : o->surfaces) json.value(s.name);
    json.endArray();
    // The picture files of each surface's image blocks, in block order.
    json.key("textures").beginArray();
    for (const ObjectSurface& s : o->surfaces) {
        std::vector<std::string> files;
        // Only IMAP blocks whose image resolves to a clip are listed. Other block types and
        // unresolved images are skipped, so a surface may get an empty list.
        for (const TextureBlock& block : s.blocks)
            if (const ImageClip* clip = block.type == iffId("IMAP") ? o->resolvedClip(block.image) : nullptr)
                files.push_back(clip->fileName);
        writeNames(files, json);
    }
    json.endArray();
    // An object with no layers still gets its layers, surfaces and textures written, but no mesh.
    if (!o->layers.empty()) {
        std::vector<Lwo2SurfacePlan> plan;
        for (const ObjectSurface& s : o->surfaces)
            plan.push_back(lightWave6SurfacePlan(s, firstOfName(o->surfaces, s).smoothingAngle >= 0.0f));
        // Only the first layer is made into geometry, whatever other layers hold.
        const ObjectGeometry g = lightWave6Geometry(*o, o->layers[0], plan);
        std::vector<std::string> names;
        // part.surface indexes the object's surfaces, so the name is that surface's own spelling.
        for (const ObjectGeometry::Part& part : g.parts) names.push_back(o->surfaces[part.surface].name);
        writeMesh(g, names, json);
        // The triangle list is written only when --triangles was given.
        if (file.triangles) writeTriangles(cornersOf(g), json);
    }
    json.endObject();
    return true;
}

bool inspectLwob(const MediaFile& file, JsonWriter& json, std::string& error) {
    Ref<LightWave5Object> o = readLightWave5Object(file.bytes.data(), file.bytes.size(), file.name);
    if (!o) {
        error = "not a LightWave object";
        return false;
    }
    // LWOB files have no layers, so they are reported as one layer named "(default)" holding every
    // point and polygon.
    json.beginObject()
        .key("kind").value("lwob")
        .key("layers").beginArray()
        .beginObject()
        .key("name").value("(default)")
        .key("points").value(std::int64_t(o->points.size()))
        .key("polygons").value(std::int64_t(o->polygonCount()))
        .endObject()
        .endArray()
        .key("surfaces").beginArray();
    for (const LightWave5Surface& s : o->surfaces) json.value(s.name);
    json.endArray().key("textures").beginArray();
    for (const LightWave5Surface& s : o->surfaces) {
        std::vector<std::string> files;
        for (const LightWave5Texture& t : s.textures)
            if (!t.imageName.empty()) files.push_back(t.imageName);
        writeNames(files, json);
    }
    json.endArray();
    // Every surface gets the same plan, one entry per surface.
    const std::vector<LwobSurfacePlan> plan(o->surfaces.size(), LwobSurfacePlan{true, 0xFFFFFFFFu, std::nullopt});
    const ObjectGeometry g = lightWave5Geometry(*o, plan);
    std::vector<std::string> names;
    // Here the material name is that of the first surface of the same name, so spellings that
    // differ only in case report the first one.
    for (const ObjectGeometry::Part& part : g.parts) names.push_back(firstOfName(o->surfaces, o->surfaces[part.surface]).name);
    writeMesh(g, names, json);
    if (file.triangles) writeTriangles(cornersOf(g), json);
    json.endObject();
    return true;
}

}  // namespace

bool inspectLightWaveObject(const MediaFile& file, JsonWriter& json, std::string& error) {
    // An IFF file holds its form type in bytes 8 to 11. Only "LWOB" there chooses the older
    // reader. Anything else, including files shorter than 12 bytes, goes to the LWO2 reader, which
    // reports the failure.
    const bool lwob = file.bytes.size() >= 12 && std::memcmp(file.bytes.data() + 8, "LWOB", 4) == 0;
    return lwob ? inspectLwob(file, json, error) : inspectLwo2(file, json, error);
}

bool inspectLightWaveScene(const MediaFile& file, JsonWriter& json, std::string& error) {
    const std::string_view text(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
    // Text without a version of 1 or more is refused before any device is opened.
    const int version = lightWaveSceneVersion(text);
    if (version < 1) {
        error = "not a LightWave scene";
        return false;
    }
    Ref<Graphics> graphics = openSceneDevice(error);
    // error is passed to openSceneDevice, which is left to give the reason for a missing device.
    if (!graphics) return false;
    // The objects it names are read from disk, where the scene is.
    MediaSource disk;
    const Ref<Scene> scene =
        buildLightWaveScene(SceneSources{disk, nullptr}, file.name, text, TextureLoadParams::single());
    if (!scene) {
        error = "the scene could not be built";
        return false;
    }
    json.beginObject().key("kind").value("lws").key("version").value(std::int64_t(version));
    // One sample is taken per time in file.times.
    writeSceneObjects(*scene, file.times, json);
    json.endObject();
    return true;
}

}  // namespace kelmar::inspect
