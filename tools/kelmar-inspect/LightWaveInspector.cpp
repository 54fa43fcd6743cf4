// Summaries of LightWave objects and scenes. Objects are summarised from
// their geometry as the mesh builder makes it; scenes are built on an
// offscreen device exactly as the player builds them, then sampled.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "MediaInspector.h"
#include "base/Text.h"
#include "gfx/Graphics.h"
#include "scene/SceneObject.h"
#include "scene/lightwave/LightWave5SceneLoader.h"
#include "scene/lightwave/LightWave6SceneLoader.h"
#include "scene/lightwave/ObjectGeometry.h"

namespace kelmar::inspect {

namespace {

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
    json.endArray().key("bbox").beginArray();
    for (float v : lo) json.value(double(v));
    for (float v : hi) json.value(double(v));
    json.endArray().key("radius").value(double(std::sqrt(radius2))).endObject();
}

// The first surface of each name decides the material every surface of that
// name draws with, as when the mesh builder makes one material per name.
template <class Surface>
const Surface& firstOfName(const std::vector<Surface>& surfaces, const Surface& s) {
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
    if (!o->layers.empty()) {
        std::vector<Lwo2SurfacePlan> plan;
        for (const ObjectSurface& s : o->surfaces)
            plan.push_back(lightWave6SurfacePlan(s, firstOfName(o->surfaces, s).smoothingAngle >= 0.0f));
        const ObjectGeometry g = lightWave6Geometry(*o, o->layers[0], plan);
        std::vector<std::string> names;
        for (const ObjectGeometry::Part& part : g.parts) names.push_back(o->surfaces[part.surface].name);
        writeMesh(g, names, json);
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
    json.endArray();
    const std::vector<LwobSurfacePlan> plan(o->surfaces.size(), LwobSurfacePlan{true, 0xFFFFFFFFu, std::nullopt});
    const ObjectGeometry g = lightWave5Geometry(*o, plan);
    std::vector<std::string> names;
    for (const ObjectGeometry::Part& part : g.parts) names.push_back(firstOfName(o->surfaces, o->surfaces[part.surface]).name);
    writeMesh(g, names, json);
    json.endObject();
    return true;
}

const char* kindName(std::uint32_t kind) {
    switch (kind) {
    case KIND_MESH: return "mesh";
    case KIND_CAMERA: return "camera";
    case KIND_LIGHT: return "light";
    default: return "null";
    }
}

}  // namespace

bool inspectLightWaveObject(const MediaFile& file, JsonWriter& json, std::string& error) {
    const bool lwob = file.bytes.size() >= 12 && std::memcmp(file.bytes.data() + 8, "LWOB", 4) == 0;
    return lwob ? inspectLwob(file, json, error) : inspectLwo2(file, json, error);
}

bool inspectLightWaveScene(const MediaFile& file, JsonWriter& json, std::string& error) {
    const std::string_view text(reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size());
    const int version = lightWaveSceneVersion(text);
    if (version < 1) {
        error = "not a LightWave scene";
        return false;
    }
    // Meshes live in device buffers: an offscreen display holds them.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Ref<Graphics> graphics = makeRef<Graphics>();
    if (!graphics->createDisplay(-1, 640, 480, -1, false, "kelmar-inspect")) {
        error = "no graphics device to build the scene on";
        return false;
    }
    Ref<Scene> scene;
    if (version <= 2) {
        auto loader = makeRef<LightWave5SceneLoader>();
        if (loader->load(nullptr, file.name)) scene = loader->build(nullptr, nullptr, TextureLoadParams());
    } else {
        auto loader = makeRef<LightWave6SceneLoader>();
        if (loader->load(nullptr, file.name)) scene = loader->build(nullptr, nullptr, TextureLoadParams());
    }
    if (!scene) {
        error = "the scene could not be built";
        return false;
    }
    // World matrices per sample time: animate and transform from the roots.
    std::vector<std::vector<Matrix>> worlds;
    for (double t : file.times) {
        FrameContext ctx{0, static_cast<float>(t), 0.0f};
        for (std::size_t i = 0; i < scene->objectCount(); ++i) {
            SceneObject* o = scene->objectAt(i);
            if (o->parent()) continue;
            o->animate(ctx);
            o->computeWorld(ctx, matrixIdentity());
        }
        auto& sample = worlds.emplace_back();
        for (std::size_t i = 0; i < scene->objectCount(); ++i) sample.push_back(scene->objectAt(i)->world());
    }
    json.beginObject().key("kind").value("lws").key("version").value(std::int64_t(version)).key("objects").beginArray();
    for (std::size_t i = 0; i < scene->objectCount(); ++i) {
        SceneObject* o = scene->objectAt(i);
        json.beginObject().key("name").value(o->name()).key("kind").value(kindName(o->kind())).key("parent");
        if (o->parent()) json.value(o->parent()->name());
        else json.null();
        if (o->kind() == KIND_MESH) {
            auto* mesh = static_cast<SceneMesh*>(o);
            std::uint32_t indices = 0;
            for (std::size_t p = 0; p < mesh->partCount(); ++p)
                if (IndexBuffer* ib = mesh->partAt(p)->indexBuffer()) indices += ib->indexCount();
            json.key("vertices").value(std::int64_t(indices)).key("triangles").value(std::int64_t(indices / 3));
        }
        json.key("samples").beginArray();
        for (std::size_t s = 0; s < worlds.size(); ++s) {
            json.beginObject().key("t").value(file.times[s]).key("world").beginArray();
            for (const auto& row : worlds[s][i].m)
                for (float v : row) json.value(double(v));
            json.endArray().endObject();
        }
        json.endArray().endObject();
    }
    json.endArray().endObject();
    return true;
}

}  // namespace kelmar::inspect
