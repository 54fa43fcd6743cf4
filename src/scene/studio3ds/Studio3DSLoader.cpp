/*
 * Loads a 3D Studio file in two steps. load and loadBytes parse the bytes with readStudio3DS into
 * a stored Studio3DSScene description, optionally tracing the chunks to stdout. build then turns
 * that description into a Scene through a new SceneBuilder on each call. The builder makes the
 * materials first, so that their packed diffuse colours are ready for mesh vertices. Then it makes
 * either one still mesh per editor mesh when the file has no keyframer nodes, or one object per
 * node, which it links with the parents checked by nodeParents, adds as roots where unparented,
 * and aims at their targets. Lookups by name go through FirstByName tables, where the first entry
 * of each name wins.
 */
#include "scene/studio3ds/Studio3DSLoader.h"

#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "base/Text.h"
#include "platform/math/Angles.h"
#include "scene/StudioTrackChannels.h"
#include "base/LoadProblems.h"
#include "io/MediaSource.h"
#include "scene/MediaPaths.h"
#include "base/FirstByName.h"
#include "scene/studio3ds/NodeHierarchy.h"
#include "scene/studio3ds/Studio3DSGeometry.h"
#include "scene/studio3ds/Studio3DSReader.h"

namespace kelmar {

bool Studio3DSLoader::load(MediaSource& media, std::string_view path) {
    // Cleared first, so that a load that fails leaves build returning nullptr rather than the
    // previous file's scene.
    scene_ = nullptr;
    path_ = path;
    if (path_.empty()) {
        std::fprintf(stderr, "3D Studio loader: no file name given\n");
        return false;
    }
    const MediaBytes bytes = media.readOrSay(path_, "3D Studio");
    if (!bytes) return false;
    // Once the bytes were read, load returns true. Problems found while parsing only go into the
    // LoadProblems notes.
    loadBytes(bytes.data.data(), bytes.data.size(), path, chunkTraceRequested() ? stdout : nullptr);
    return true;
}

bool Studio3DSLoader::chunkTraceRequested() {
    const char* asked = std::getenv("KELMAR_TRACE_3DS");
    // Any non-empty value other than "0" turns the trace on: "1" or "yes" trace, while an unset
    // variable, "" and "0" do not.
    return asked && *asked && std::strcmp(asked, "0") != 0;
}

void Studio3DSLoader::loadBytes(const std::uint8_t* data, std::size_t size, std::string_view path,
                                std::FILE* trace) {
    path_ = path;
    LoadProblems problems(path_);
    scene_ = readStudio3DS(data, size, trace, problems);
}

namespace {

// Turns one description into one scene: each node of the keyframer becomes
// exactly one object, so node positions index objects throughout.
class SceneBuilder {
public:
    SceneBuilder(const Studio3DSScene& d, const std::string& path, TextureManager* textures,
                 const TextureLoadParams& params)
        : d_(d), path_(path), textures_(textures), params_(params), problems_(path) {
        // Only meshes with both vertices and faces are listed, so a node naming an empty mesh
        // becomes a null in makeMeshNode.
        for (const EditorMesh& m : d_.meshes)
            if (!m.vertices.empty() && !m.faces.empty()) meshByName_.add(m.name, &m);
        for (const EditorCamera& c : d_.cameras) cameraByName_.add(c.name, &c);
        for (const EditorLight& l : d_.lights) lightByName_.add(l.name, &l);
    }

    Ref<Scene> build() {
        // Must come first, because makeMesh reads partMaterials_ and materialColours_.
        addMaterials();
        if (d_.nodes.empty()) {
            addStillMeshes();
            return scene_;
        }
        // All names are set before any object exists, so makeMeshNode can replace names_[index]
        // with an instance name before setName uses it.
        for (const KeyframerNode& node : d_.nodes) names_.push_back(objectName(node));
        for (std::size_t i = 0; i < d_.nodes.size(); ++i) {
            Ref<SceneObject> object = makeObject(i);
            object->setName(names_[i]);
            // The first object of each name per kind is kept. aimAtTargets finds cameras, lights
            // and target nulls through these tables.
            objectsByKind(object->kind()).add(names_[i], object.get());
            objects_.push_back(object);
        }
        // The indices of parents line up with objects_, because each node made exactly one object.
        const std::vector<std::size_t> parents = nodeParents(d_.nodes, problems_);
        for (std::size_t j = 0; j < objects_.size(); ++j)
            if (parents[j] != kNoParentNode) objects_[j]->setParent(objects_[parents[j]].get());
        for (const Ref<SceneObject>& object : objects_)
            if (!object->parent()) scene_->addRoot(object);
        // Runs after every object exists and is listed, because an owner and its target are both
        // looked up by their final names.
        aimAtTargets();
        // The pivot went into the mesh vertices, so objects keep a zero one;
        // the tracks' rotations are quaternions.
        for (const Ref<SceneObject>& object : objects_) object->setQuaternionMode(true);
        return scene_;
    }

private:
    // A file saved without animation has no keyframer nodes: each mesh
    // becomes one object standing at the origin of its placement, its
    // vertices where the file stores them.
    void addStillMeshes() {
        for (const EditorMesh& editorMesh : d_.meshes) {
            if (editorMesh.vertices.empty() || editorMesh.faces.empty()) continue;
            // studio3DSStillGeometry takes mesh.origin off the vertices. Placing the object at
            // that origin puts them back where the file stores them.
            Ref<SceneMesh> mesh = makeMesh(studio3DSStillGeometry(editorMesh, materialColours_));
            mesh->setName(editorMesh.name);
            mesh->setPosition(editorMesh.origin);
            mesh->setQuaternionMode(true);
            scene_->addMesh(mesh);
            scene_->addRoot(mesh);
            mesh->computeRadius();
        }
    }

    static bool isTarget(const KeyframerNode& node) {
        return node.kind == NODE_CAMERA_TARGET || node.kind == NODE_SPOT_TARGET;
    }

    static std::string objectName(const KeyframerNode& node) {
        // For example, the target node of "Camera01" is named "Camera01.Target". The owner and its
        // target are then told apart by name, and aimAtTargets looks the null up under this name.
        if (isTarget(node)) return node.name + ".Target";
        // Any spelling of the dummy name, such as "$$$dummy", is written as "$$$DUMMY".
        if (node.kind == NODE_MESH && equalsIgnoreCase(node.name, "$$$DUMMY")) return "$$$DUMMY";
        return node.name;
    }

    // The scene's objects of one kind by name, the first of each name.
    FirstByName<SceneObject*>& objectsByKind(std::uint32_t kind) {
        // Every kind other than mesh, camera and light, nulls included, shares nullObjects_.
        return kind == KIND_MESH ? meshObjects_ : kind == KIND_CAMERA ? cameraObjects_
                                              : kind == KIND_LIGHT    ? lightObjects_
                                                                      : nullObjects_;
    }

    Ref<gpu::Texture> image(const std::optional<MaterialMap>& map) {
        // A material without this map gets nullptr, so that texture slot stays empty.
        return map ? loadModelTexture(map->name, path_, textures_, params_, problems_) : nullptr;
    }

    void addMaterials() {
        FirstByName<Material*> byName;
        for (const EditorMaterial& m : d_.materials) {
            auto material = makeRef<Material>();
            material->setName(m.name);
            material->setAmbient(m.ambient);
            material->setDiffuse(m.diffuse);
            material->setSpecular(m.specular);
            // Two-sided materials draw with no culling. Others cull counter-clockwise triangles.
            material->setCullMode(m.twoSided ? gpu::cull::None : gpu::cull::CounterClockwise);
            material->setBlendMode(m.additive ? BLEND_ADD : BLEND_OPAQUE);
            material->setSmooth(true);
            material->setSpecularOn(false);
            material->setBaseTexture(image(m.textureMap).get());
            material->setEnvTexture(image(m.reflectionMap).get());
            material->setOpacityTexture(image(m.opacityMap).get());
            scene_->addMaterial(material);
            byName.add(m.name, material.get());
        }
        // Faces draw with the scene's material of their material's name: the
        // first of that name, whose diffuse colour their vertices take.
        for (const EditorMaterial& m : d_.materials) {
            // Every name was added in the loop above, so find returns an entry. Materials that
            // share a name all resolve to the first of them.
            Material* first = *byName.find(m.name);
            partMaterials_.push_back(first);
            // Both lists follow the order of d_.materials, the position a geometry part stores.
            materialColours_.push_back(packColor(first->diffuse()));
        }
    }

    static void setMotion(SceneObject& object, const KeyframerNode& node, bool withScale) {
        if (const NodeTrack* t = node.track(TRACK_POSITION)) object.setPositionChannel(studioVectorChannel(t->keys).get());
        if (const NodeTrack* t = node.track(TRACK_ROTATION))
            object.setRotationChannel(studioRotationChannel(t->flags, t->keys).get());
        // Cameras are built with withScale false, so any scale track they have is ignored.
        if (!withScale) return;
        if (const NodeTrack* t = node.track(TRACK_SCALE)) object.setScaleChannel(studioVectorChannel(t->keys).get());
    }

    Ref<SceneObject> makeObject(std::size_t index) {
        const KeyframerNode& node = d_.nodes[index];
        switch (node.kind) {
        case NODE_MESH:
            return makeMeshNode(index);
        case NODE_CAMERA:
            return makeCamera(node);
        case NODE_OMNI_LIGHT:
        case NODE_SPOT_LIGHT:
            return makeLight(node);
        default:
            return makeNull(node);
        }
    }

    Ref<SceneObject> makeNull(const KeyframerNode& node) {
        auto null = makeRef<SceneNull>();
        setMotion(*null, node, true);
        scene_->addNull(null);
        return null;
    }

    Ref<SceneObject> makeMeshNode(std::size_t index) {
        const KeyframerNode& node = d_.nodes[index];
        // A dummy-named node, or one naming no listed mesh, still becomes an object, a null, so
        // node positions keep indexing objects.
        if (equalsIgnoreCase(node.name, "$$$DUMMY")) return makeNull(node);
        const EditorMesh* const* editorMesh = meshByName_.find(node.name);
        if (!editorMesh) return makeNull(node);
        Ref<SceneMesh> mesh;
        SceneObject* const* original = meshObjects_.find(node.name);
        // An instance is cloned only when an earlier node already made a mesh object of this name.
        // The clone carries that node's geometry, pivot included, and is listed under the instance
        // name.
        if (original && node.instanceName) {
            // Another instance of the same object shares its geometry.
            mesh = static_cast<SceneMesh*>(*original)->clone();
            names_[index] = *node.instanceName;
        } else {
            // Each node's own pivot goes into the vertices, which is why objects keep a zero
            // pivot.
            mesh = makeMesh(studio3DSGeometry(**editorMesh, node.pivot, materialColours_));
        }
        setMotion(*mesh, node, true);
        scene_->addMesh(mesh);
        mesh->computeRadius();
        return mesh;
    }

    // The material of the faces in no material group, made when first needed.
    Material* defaultMaterial() {
        // Made on first use, so a scene whose faces all have materials gains no extra material.
        if (!defaultMaterial_) {
            defaultMaterial_ = makeRef<Material>();
            defaultMaterial_->setName("default grey");
            defaultMaterial_->setAmbient(studio3DSDefaultGrey());
            defaultMaterial_->setDiffuse(studio3DSDefaultGrey());
            defaultMaterial_->setCullMode(gpu::cull::CounterClockwise);
            defaultMaterial_->setSpecularOn(false);
            scene_->addMaterial(defaultMaterial_);
        }
        return defaultMaterial_.get();
    }

    Ref<SceneMesh> makeMesh(const Studio3DSGeometry& g) {
        auto mesh = makeRef<SceneMesh>();
        void* data = nullptr;
        const auto vertexBytes = static_cast<std::uint32_t>(g.vertices.size() * sizeof(MeshVertex));
        if (!mesh->createVertexBuffer(static_cast<int>(g.vertices.size())) ||
            !mesh->vertexBuffer()->lock(0, vertexBytes, &data, 0) || !data) {
            problems_.note("mesh could not be placed on the graphics device (not drawn)");
            return mesh;
        }
        std::memcpy(data, g.vertices.data(), vertexBytes);
        mesh->vertexBuffer()->unlock();
        for (const Studio3DSGeometry::Part& p : g.parts) {
            auto part = makeRef<MeshPart>();
            const auto indexBytes = static_cast<std::uint32_t>(p.indices.size() * sizeof(std::uint16_t));
            if (!part->createIndexBuffer(static_cast<std::uint32_t>(p.indices.size())) ||
                !part->indexBuffer()->lock(0, indexBytes, &data, 0) || !data) {
                problems_.note("mesh part could not be placed on the graphics device (not drawn)");
                // Only this part is skipped; the mesh's other parts are still added.
                continue;
            }
            std::memcpy(data, p.indices.data(), indexBytes);
            part->indexBuffer()->unlock();
            // Every part draws from the mesh's one vertex buffer.
            part->setVertexBuffer(mesh->vertexBuffer());
            part->setMaterial(p.material == kDefaultMaterialPart ? defaultMaterial() : partMaterials_[p.material]);
            mesh->addPart(part);
        }
        return mesh;
    }

    Ref<SceneObject> makeCamera(const KeyframerNode& node) {
        auto camera = makeRef<SceneCamera>();
        if (const EditorCamera* const* e = cameraByName_.find(node.name)) {
            // The description stores lens and bank in degrees. A node with no editor camera of its
            // name keeps the camera's defaults.
            camera->setFov(degreesToRadians((*e)->lens));
            camera->setRoll(degreesToRadians((*e)->bank));
        }
        setMotion(*camera, node, false);
        // Roll has a channel of its own, in addition to the position and rotation set by
        // setMotion.
        if (const NodeTrack* t = node.track(TRACK_ROLL)) camera->setRollChannel(studioRollChannel(t->keys).get());
        scene_->addCamera(camera);
        return camera;
    }

    Ref<SceneObject> makeLight(const KeyframerNode& node) {
        auto light = makeRef<SceneLight>();
        const bool spot = node.kind == NODE_SPOT_LIGHT;
        light->setLightType(spot ? gpu::LightType::Spot : gpu::LightType::Point);
        if (const EditorLight* const* found = lightByName_.find(node.name)) {
            const EditorLight& e = **found;
            light->setDiffuseColour(e.colour);
            // The light's range is the editor light's inner range. Falloff is set for spotlights
            // only.
            light->setRange(e.innerRange);
            if (spot) light->setFalloff(e.falloff);
        }
        setMotion(*light, node, true);
        scene_->addLight(light);
        return light;
    }

    // A camera or spotlight target node follows the node it belongs to; the
    // camera or light of that node's name looks at the target's null.
    void aimAtTargets() {
        std::unordered_map<std::int32_t, std::size_t> nodeById;  // the first node of each ID
        // try_emplace keeps the first node of a duplicated ID, so later nodes with that ID are
        // never named as owners.
        for (std::size_t k = 0; k < d_.nodes.size(); ++k) nodeById.try_emplace(d_.nodes[k].nodeId, k);
        for (std::size_t i = 0; i < d_.nodes.size(); ++i) {
            const KeyframerNode& node = d_.nodes[i];
            // A targetId of -1 marks a target that had no node before it when read.
            if (!isTarget(node) || node.targetId < 0) continue;
            const auto found = nodeById.find(node.targetId);
            if (found == nodeById.end()) continue;
            const std::size_t k = found->second;
            // The owner is found by its node's final name in the camera or light table, and the
            // target under its own ".Target" name. If either is missing, nothing is aimed.
            SceneObject* const* owner = (node.kind == NODE_CAMERA_TARGET ? cameraObjects_ : lightObjects_).find(names_[k]);
            SceneObject* const* target = nullObjects_.find(names_[i]);
            if (owner && target) (*owner)->setTarget(*target);
        }
    }

    const Studio3DSScene& d_;
    // Only a reference is held, so the builder must not outlive the string it was given. build
    // creates it and uses it within one expression.
    const std::string& path_;
    TextureManager* textures_;
    const TextureLoadParams& params_;
    LoadProblems problems_;
    Ref<Scene> scene_ = makeRef<Scene>();
    FirstByName<const EditorMesh*> meshByName_;
    FirstByName<const EditorCamera*> cameraByName_;
    FirstByName<const EditorLight*> lightByName_;
    FirstByName<SceneObject*> meshObjects_, cameraObjects_, lightObjects_, nullObjects_;
    std::vector<Material*> partMaterials_;
    Ref<Material> defaultMaterial_;
    std::vector<std::uint32_t> materialColours_;
    std::vector<std::string> names_;
    std::vector<Ref<SceneObject>> objects_;
};

}  // namespace

Ref<Scene> Studio3DSLoader::build(TextureManager* textures,
                                  const TextureLoadParams& params) const {
    // Without a loaded description, whether load failed or was never called, there is nothing to
    // build.
    if (!scene_) return nullptr;
    // A fresh builder on each call makes new objects and materials from the same stored
    // description.
    return SceneBuilder(*scene_, path_, textures, params).build();
}

}  // namespace kelmar
