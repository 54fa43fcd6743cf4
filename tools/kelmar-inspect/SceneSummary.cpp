/*
 * Opens the offscreen graphics device that scenes are built on and writes a built scene's objects
 * as JSON. writeSceneObjects first updates the scene once per sample time and stores every
 * object's world matrix. It then walks the objects once, writing each object's name, kind, parent,
 * mesh counts and stored matrices. The scene is left in the state of the last sample time.
 */
#include "SceneSummary.h"

#include <cstdlib>
#include <set>

#include "scene/MeshVertex.h"

namespace kelmar::inspect {

namespace {

// Any kind other than mesh, camera or light is reported as "null".
const char* kindName(std::uint32_t kind) {
    switch (kind) {
    case KIND_MESH: return "mesh";
    case KIND_CAMERA: return "camera";
    case KIND_LIGHT: return "light";
    default: return "null";
    }
}

// The vertices of every buffer the mesh and its parts draw from, each
// buffer once (a large mesh spreads over several).
std::size_t vertexCount(const SceneMesh& mesh) {
    // The set keeps a buffer that is shared by the mesh and its parts from being counted twice.
    std::set<const VertexBuffer*> buffers;
    if (mesh.vertexBuffer()) buffers.insert(mesh.vertexBuffer());
    for (std::size_t p = 0; p < mesh.partCount(); ++p)
        if (mesh.partAt(p)->vertexBuffer()) buffers.insert(mesh.partAt(p)->vertexBuffer());
    std::size_t count = 0;
    // The count comes from the buffer's byte size, so a trailing partial vertex is dropped by the
    // integer division.
    for (const VertexBuffer* buffer : buffers) count += buffer->desc().size / sizeof(MeshVertex);
    return count;
}

}  // namespace

Ref<Graphics> openSceneDevice(std::string& error) {
    // The final 0 keeps any SDL_VIDEODRIVER value already set in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Ref<Graphics> graphics = makeRef<Graphics>();
    if (!graphics->createDisplay(-1, 640, 480, -1, false, "kelmar-inspect")) {
        error = "no graphics device to build the scene on";
        return nullptr;
    }
    return graphics;
}

void writeSceneObjects(Scene& scene, const std::vector<double>& times, JsonWriter& json) {
    // World matrices per sample time: the scene animated as a frame does.
    std::vector<std::vector<Matrix>> worlds;
    for (double t : times) {
        // Only the time field comes from the sample, narrowed to float.
        FrameContext ctx{0, static_cast<float>(t), 0.0f};
        scene.update(ctx);
        auto& sample = worlds.emplace_back();
        // The lookup worlds[s][i] below relies on the object list staying the same across these
        // updates.
        for (std::size_t i = 0; i < scene.objectCount(); ++i) sample.push_back(scene.objectAt(i)->world());
    }
    json.key("objects").beginArray();
    for (std::size_t i = 0; i < scene.objectCount(); ++i) {
        SceneObject* o = scene.objectAt(i);
        json.beginObject().key("name").value(o->name()).key("kind").value(kindName(o->kind())).key("parent");
        if (o->parent()) json.value(o->parent()->name());
        else json.null();
        if (o->kind() == KIND_MESH) {
            auto* mesh = static_cast<SceneMesh*>(o);
            std::uint32_t indices = 0;
            for (std::size_t p = 0; p < mesh->partCount(); ++p)
                if (IndexBuffer* ib = mesh->partAt(p)->indexBuffer()) indices += ib->indexCount();
            // Triangles are the parts' index counts summed and divided by three: 36 indices give
            // 12. Parts without an index buffer add nothing.
            json.key("vertices").value(std::int64_t(vertexCount(*mesh))).key("triangles").value(std::int64_t(indices / 3));
        }
        json.key("samples").beginArray();
        for (std::size_t s = 0; s < worlds.size(); ++s) {
            json.beginObject().key("t").value(times[s]).key("world").beginArray();
            // Writes the matrix's 16 numbers row by row.
            for (const auto& row : worlds[s][i].m)
                for (float v : row) json.value(double(v));
            json.endArray().endObject();
        }
        json.endArray().endObject();
    }
    json.endArray();
}

}  // namespace kelmar::inspect
