/*
 * Builds a Scene from a LightWave 6 scene that has already been read. The first pass creates one
 * object per item in file order: a null, a mesh from an object file layer, a light or a camera.
 * Each is named, given motion channels and kept in `built` at the item's position. Later passes
 * link parents through per-kind item lists and targets through file positions, then make every
 * object with no parent a root. An item whose mesh fails to load leaves a null slot that the later
 * passes skip.
 */
#include "scene/lightwave/LightWave6SceneLoader.h"

#include <cstdio>

#include "scene/SceneNull.h"
#include "scene/lightwave/EnvelopeChannels.h"
#include "base/LoadProblems.h"
#include "scene/MediaPaths.h"
#include "scene/lightwave/SceneItems.h"
#include "scene/lightwave/SceneObjectFiles.h"

namespace kelmar {
namespace {

// The colour may be enveloped in this generation.
Ref<SceneLight> buildLight(const LightWave6Item& item) {
    Ref<SceneLight> light = lightFromItem(item);
    std::vector<Ref<Channel>> colour = channelsFromEnvelopeGroup(item.colourEnvelopes);
    // When the colour envelope group yields a first channel, that channel drives the diffuse
    // colour; otherwise the constant colour is used.
    if (!colour.empty() && colour[0]) light->setDiffuseColourChannel(colour[0]);
    else light->setDiffuseColour(colourOf(item.colour));
    return light;
}

}  // namespace

Ref<Scene> LightWave6SceneLoader::build(MediaSource& media, TextureManager* textures,
                                        const TextureLoadParams& params) const {
    if (!scene_) return nullptr;
    const LightWave6Scene& d = *scene_;
    LoadProblems problems(path_);
    auto scene = makeRef<Scene>();
    std::vector<Ref<SceneObject>> built(d.items.size());
    SceneObjectFiles objectFiles(path_, media, *scene, textures, params);

    for (std::size_t i = 0; i < d.items.size(); ++i) {
        const LightWave6Item& item = d.items[i];
        Ref<SceneObject> object;
        if (item.kind == LW6_OBJECT && item.isNull) {
            auto null = makeRef<SceneNull>();
            scene->addNull(null);
            object = null;
        } else if (item.kind == LW6_OBJECT) {
            // item.layer is 1-based and the mesh builder takes 0-based indices, so layer 1 becomes
            // 0.
            Ref<SceneMesh> mesh = objectFiles.mesh(item.fileName, item.layer - 1);
            // The skipped item leaves built[i] null and gets no name or motion.
            if (!mesh) continue;
            mesh->setSourceName(item.fileName);
            scene->addMesh(mesh);
            object = mesh;
        } else if (item.kind == LW6_LIGHT) {
            Ref<SceneLight> light = buildLight(item);
            scene->addLight(light);
            object = light;
        } else {
            Ref<SceneCamera> camera = cameraFromItem(item);
            scene->addCamera(camera);
            object = camera;
        }
        object->setName(item.name);
        std::vector<Ref<Channel>> motion = channelsFromEnvelopeGroup(item.motion);
        // Cameras keep only the first two motion channels.
        if (item.kind == LW6_CAMERA && motion.size() > 2) motion.resize(2);
        setMotionChannels(*object, motion);
        built[i] = object;
    }

    for (std::size_t i = 0; i < d.items.size(); ++i) {
        const LightWave6Item& item = d.items[i];
        if (item.parentIndex == -1 || !built[i]) continue;
        // parentKind 1, 2 and 3 pick the object, light and camera lists, which map a per-kind
        // position to an item position. For example, kind 2 with index 0 names the first light
        // item.
        const std::vector<std::size_t>* list = item.parentKind == 1   ? &d.objectItems
                                               : item.parentKind == 2 ? &d.lightItems
                                               : item.parentKind == 3 ? &d.cameraItems
                                                                      : nullptr;
        if (!list || static_cast<std::size_t>(item.parentIndex) >= list->size()) {
            problems.note("parent refers to a missing item (ignored)");
            continue;
        }
        if (SceneObject* parent = built[(*list)[static_cast<std::size_t>(item.parentIndex)]].get())
            built[i]->setParent(parent);
    }
    // Targets count items in file order, so an object that failed to load
    // does not shift the others.
    for (std::size_t i = 0; i < d.items.size(); ++i) {
        const std::int32_t t = d.items[i].targetIndex;
        if (t == 0 || !built[i]) continue;
        // targetIndex is 1-based over all items, with 0 meaning none. With 5 items, t = 5 is
        // accepted and maps to built[4].
        if (t < 0 || static_cast<std::size_t>(t) > d.items.size()) {
            problems.note("target refers to a missing item (ignored)");
            continue;
        }
        if (SceneObject* target = built[static_cast<std::size_t>(t - 1)].get()) built[i]->setTarget(target);
    }
    // Roots are collected only after parenting, so every object without a parent becomes a root.
    for (std::size_t i = 0; i < scene->objectCount(); ++i)
        if (!scene->objectAt(i)->parent()) scene->addRoot(scene->objectAt(i));

    scene->setAmbientLight(ambientLightFrom(d.ambientColour, d.ambientIntensity).get());
    // Fog type 0 means no fog is set.
    if (d.fogType != 0) scene->setFog(fogFrom(d.fogColour, d.fogMinDist, d.fogMaxDist).get());
    return scene;
}

}  // namespace kelmar
