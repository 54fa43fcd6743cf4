/*
 * Builds a Scene from a LightWave5Scene in three passes. The first makes one object per item, in
 * item order, with its motion channels. The second resolves parent and target links by 1-based
 * item number, and the third adds every parentless object as a root. Meshes come from
 * SceneObjectFiles, with later items of the same file cloning the first mesh; fog and ambient
 * light are set last.
 */
#include "scene/lightwave/LightWave5SceneLoader.h"

#include <cstdio>

#include "base/FirstByName.h"
#include "scene/SceneNull.h"
#include "scene/lightwave/EnvelopeChannels.h"
#include "base/LoadProblems.h"
#include "scene/MediaPaths.h"
#include "scene/lightwave/SceneItems.h"
#include "scene/lightwave/SceneObjectFiles.h"

namespace kelmar {
namespace {

// Format 2 keys its channels in seconds with rotations in degrees; the
// channels of this generation count frames and radians.
EnvelopeGroup framesAndRadians(EnvelopeGroup group, float framesPerSecond) {
    // A missing or non-positive rate falls back to 30.
    const float fps = framesPerSecond > 0.0f ? framesPerSecond : 30.0f;
    for (std::size_t c = 0; c < group.size(); ++c)
        for (EnvelopeKey& key : group[c].keys) {
            // For example, a key at 2 s at 25 frames per second moves to frame 50.
            key.time *= fps;
            // Channels 3 to 5 hold rotations.
            if (c >= 3 && c <= 5) key.value = degreesToRadians(key.value);
        }
    return group;
}

std::vector<Ref<Channel>> motionChannels(const LightWave5Item& item, float framesPerSecond) {
    // Only format 2 fills channelMotion; format 1 motions are envelopes.
    if (!item.channelMotion.empty()) return channelsFromEnvelopeGroup(framesAndRadians(item.channelMotion, framesPerSecond));
    const LightWave5Motion m = motionFromLightWave5Envelope(item.motion);
    return {m.position, m.rotation, m.scale};
}

// Cameras and lights are moved and turned, never scaled.
void dropScale(std::vector<Ref<Channel>>& motion) {
    // Keeps the first two channels, which are position and rotation in the format 1 order.
    if (motion.size() > 2) motion.erase(motion.begin() + 2, motion.end());
}

}  // namespace

Ref<Scene> LightWave5SceneLoader::build(MediaSource& media, TextureManager* textures,
                                        const TextureLoadParams& params) const {
    if (!scene_) return nullptr;
    const LightWave5Scene& d = *scene_;
    LoadProblems problems(path_);
    auto scene = makeRef<Scene>();
    SceneObjectFiles objectFiles(path_, media, *scene, textures, params);
    // The first mesh built from each object file.
    FirstByName<Ref<SceneMesh>> loadedMeshes;

    for (const LightWave5Item& item : d.items) {
        Ref<SceneObject> object;
        std::vector<Ref<Channel>> motion = motionChannels(item, d.framesPerSecond);
        if (item.kind == LW5_OBJECT || item.kind == LW5_NULL) {
            if (item.kind == LW5_OBJECT) {
                Ref<SceneMesh> mesh;
                if (const Ref<SceneMesh>* first = loadedMeshes.find(item.fileName)) {
                    mesh = (*first)->clone();
                } else {
                    // Any object file that fails to load abandons the whole scene.
                    mesh = objectFiles.mesh(item.fileName, 0);
                    if (!mesh) return nullptr;
                    mesh->setSourceName(item.fileName);
                    loadedMeshes.add(item.fileName, mesh);
                }
                // Pivots are set per item, so clones can differ.
                mesh->setPivot(Vec3{item.pivot[0], item.pivot[1], item.pivot[2]});
                scene->addMesh(mesh);
                object = mesh;
            } else {
                auto null = makeRef<SceneNull>();
                scene->addNull(null);
                object = null;
            }
            object->setHidden(item.unseenByCamera != 0);
            object->setNoFog(item.unaffectedByFog != 0);
        } else if (item.kind == LW5_CAMERA) {
            Ref<SceneCamera> camera = cameraFromItem(item);
            scene->addCamera(camera);
            object = camera;
            dropScale(motion);
        } else {
            Ref<SceneLight> light = lightFromItem(item);
            light->setDiffuseColour(colourOf(item.colour));
            scene->addLight(light);
            object = light;
            dropScale(motion);
        }
        object->setName(item.name);
        setMotionChannels(*object, motion);
    }

    // Every item built an object, so items and objects share positions.
    const auto objectAt = [&](std::int32_t oneBased) -> SceneObject* {
        // Item number n is object n - 1, so a parentIndex of 1 names object 0.
        if (oneBased < 1 || static_cast<std::size_t>(oneBased) > scene->objectCount()) {
            problems.note("parent or target refers to a missing item (ignored)");
            return nullptr;
        }
        return scene->objectAt(static_cast<std::size_t>(oneBased - 1));
    };
    for (std::size_t i = 0; i < d.items.size(); ++i) {
        SceneObject* object = scene->objectAt(i);
        // An item that names itself as parent is left without a parent.
        if (d.items[i].parentIndex != 0)
            if (SceneObject* parent = objectAt(d.items[i].parentIndex); parent && parent != object)
                object->setParent(parent);
        if (d.items[i].targetIndex != 0)
            if (SceneObject* target = objectAt(d.items[i].targetIndex)) object->setTarget(target);
    }
    // Roots are found only after every link is set.
    for (std::size_t i = 0; i < scene->objectCount(); ++i)
        if (!scene->objectAt(i)->parent()) scene->addRoot(scene->objectAt(i));

    // Fog type 0 means no fog.
    if (d.fogType != 0) scene->setFog(fogFrom(d.fogColour, d.fogMinDist, d.fogMaxDist).get());
    scene->setAmbientLight(ambientLightFrom(d.ambientColour, d.ambIntensity).get());
    return scene;
}

}  // namespace kelmar
